#include "minima/event.h"

#include <cstring>
#include <iterator>

namespace minima {

EVENTSTAR* STARPOOL::addMany(std::size_t count, std::size_t textBytes, char*& text)
{
    text_.push_back(std::make_unique<char[]>(textBytes));
    text = text_.back().get();
    stars_.push_back(std::make_unique<EVENTSTAR[]>(count));
    return stars_.back().get();
}

const EVENTSTAR* STARPOOL::add(std::string_view name, float raJ2000_deg, float decJ2000_deg, float priority)
{
    char* text = nullptr;
    EVENTSTAR* star = addMany(1, name.size(), text);
    if (!name.empty())
        std::memcpy(text, name.data(), name.size());
    *star = {text, static_cast<std::uint32_t>(name.size()), raJ2000_deg, decJ2000_deg, priority};
    return star;
}

void STARPOOL::absorb(STARPOOL&& other)
{
    stars_.insert(stars_.end(), std::make_move_iterator(other.stars_.begin()),
                  std::make_move_iterator(other.stars_.end()));
    text_.insert(text_.end(), std::make_move_iterator(other.text_.begin()), std::make_move_iterator(other.text_.end()));
    other.clear();
}

void STARPOOL::clear()
{
    stars_.clear();
    text_.clear();
}

EVENTS::EVENTS(std::initializer_list<EVENT> events)
{
    for (const EVENT& e : events)
        push_back(e);
}

EVENTS::EVENTS(const EVENTS& other)
{
    for (const EVENT& e : other)
        push_back(e);
}

EVENTS& EVENTS::operator=(const EVENTS& other)
{
    if (this != &other) {
        EVENTS copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void EVENTS::push_back(const EVENT& e)
{
    order_.push_back(&added_.emplace_back(e));
}

void EVENTS::push_back(EVENT&& e)
{
    order_.push_back(&added_.emplace_back(std::move(e)));
}

void EVENTS::clear()
{
    runs_.clear();
    added_.clear();
    order_.clear();
}

void EVENTS::adopt(std::deque<RUN>&& runs, std::vector<EVENT*>&& order)
{
    runs_ = std::move(runs);
    added_.clear();
    order_ = std::move(order);
}

}  // namespace minima
