// One eclipse minimum found for a star in a night, with what an observer
// needs to decide on it. Times are Julian Dates on the UTC scale at the site
// (the instant the light of the minimum arrives there).
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace minima {

enum class Kind : std::uint8_t { primary, secondary };

// An event's order holds its record's number within its catalogue, and the
// catalogue's number (from 0, as given on the command line) above this bit.
constexpr int ORDER_CATALOGUE_SHIFT = 40;
constexpr std::size_t catalogueOf(std::uint64_t order)
{
    return static_cast<std::size_t>(order >> ORDER_CATALOGUE_SHIFT);
}

// A quantity that may be missing, in the quantity's own size where
// std::optional would double a float: NaN stands for none, a value no
// quantity of an event takes. It reads like std::optional.
template <class T>
class MAYBE {
public:
    constexpr MAYBE() = default;
    constexpr MAYBE(std::nullopt_t) {}
    constexpr MAYBE(T value) : value_(value) {}
    constexpr MAYBE& operator=(std::nullopt_t)
    {
        reset();
        return *this;
    }
    constexpr bool has_value() const { return value_ == value_; }  // NaN alone differs from itself
    constexpr explicit operator bool() const { return has_value(); }
    constexpr T operator*() const { return value_; }
    constexpr T value_or(T otherwise) const { return has_value() ? value_ : otherwise; }
    constexpr void reset() { value_ = std::numeric_limits<T>::quiet_NaN(); }
    operator std::optional<T>() const { return has_value() ? std::optional<T>(value_) : std::nullopt; }

private:
    T value_ = std::numeric_limits<T>::quiet_NaN();
};

// What an event needs of its star, held once for all the star's events.
struct EVENTSTAR {
    const char* text = "";       // the catalogue's name line, trailing blanks dropped (length bytes)
    std::uint32_t length = 0;
    float raJ2000_deg = 0;       // the star's place, so that pictures can follow it through the night
    float decJ2000_deg = 0;
    float priority = 1;          // the star's weight in a plan

    std::string_view name() const { return {text, length}; }
};

// Angles and the like are floats (7 digits, far beyond what is written),
// what belongs to the star is the star's, and the fields are ordered by
// size, so that a night of two million stars keeps its events (some 430,000)
// in little memory.
struct EVENT {
    const EVENTSTAR* star = nullptr;  // the run's (STARPOOL), or a caller's that outlives the event
    std::uint64_t order = 0;     // catalogue number and record number, for a stable order of equal times
    long long cycle = 0;         // the minimum's cycle number from the catalogue's epoch
    double minUtc_jd = 0;        // the minimum
    double startUtc_jd = 0;      // first contact
    double endUtc_jd = 0;        // last contact
    double spanStartUtc_jd = 0;  // first contact less the baseline wanted before it
    double spanEndUtc_jd = 0;    // last contact and the baseline after it
    MAYBE<double> meridianUtc_jd;  // upper meridian crossing within the span
    // For a plan: the span cut to the night (JD UTC) and the observable time within it, days.
    double planStartUtc_jd = 0;
    double planEndUtc_jd = 0;
    float planObservable_days = 0;
    int night = 0;               // index of the night from the first, 0..
    MAYBE<float> sigma_s;        // one sigma of the minimum from the elements' errors, seconds; none without errors
    float window_s = 0;          // how far --window widens the span on each side (K sigma), seconds
    float altStart_deg = 0;      // apparent altitude (with refraction; geometric below -1 deg) at start, minimum and end
    float altMin_deg = 0;
    float altEnd_deg = 0;
    float azMin_deg = 0;         // azimuth at the minimum, from north through east
    MAYBE<float> airmassMin;     // none with the star below the horizon
    float sunAltStart_deg = 0;   // the Sun's geometric altitude (no refraction) at start and end
    float sunAltEnd_deg = 0;
    float moonSep_deg = 0;       // the Moon's distance from the star at the minimum
    float moonIllum = 0;         // the Moon's illuminated fraction at the minimum, 0..1
    float observableFraction = 0;  // share of the span (eclipse and baseline) in darkness above the limits, 0..1
    MAYBE<float> baselineFraction;  // share of the baseline observable, 0..1; none without one
    float lightTime_s = 0;       // catalogue time scale minus arrival time at the site, seconds
    // 0, or 1 + the index of the run's DUPLICATE entry of the star: other catalogues hold it too.
    std::uint32_t duplicate = 0;
    Kind kind = Kind::primary;
    bool flip = false;           // the span holds the meridian crossing, with hour-angle limits given
    bool uncertain = false;      // sigma above an hour
    bool unpredictable = false;  // the uncertainty window reaches half a period: no span to plan for
};

// The stars of a run's events, each once, with their names' text, in
// blocks that never move: the events' pointers stay valid as the pool grows,
// is moved or takes in another pool's stars.
class STARPOOL {
public:
    // One star (for a few: a block each).
    const EVENTSTAR* add(std::string_view name, float raJ2000_deg, float decJ2000_deg, float priority);
    // Room for count stars and textBytes of their names' text, in one block
    // each of just that size: the stars of one part of a catalogue.
    EVENTSTAR* addMany(std::size_t count, std::size_t textBytes, char*& text);
    // Takes other's stars; other is left empty.
    void absorb(STARPOOL&& other);
    void clear();

private:
    std::vector<std::unique_ptr<EVENTSTAR[]>> stars_;
    std::vector<std::unique_ptr<char[]>> text_;
};

// A star other catalogues of the run hold too (their numbers, as
// catalogueOf gives them): with the same minima, listed once for all
// (sameIn), or with other elements, each catalogue's events listed and
// marked (otherIn).
struct DUPLICATE {
    std::vector<std::uint32_t> sameIn, otherIn;
};

// A run's events in their order. The search's events stay where each part's
// thread left them, sorted, and the order says which comes when, so that
// merging them moves none (a night of two million stars has some 430,000).
// Events added one by one are held here too. Reads like a std::deque.
class EVENTS {
public:
    using RUN = std::vector<EVENT>;  // a part's events, held in just their room: adopted whole, never grown
    template <class E>
    class ITERATOR {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = EVENT;
        using difference_type = std::ptrdiff_t;
        using pointer = E*;
        using reference = E&;

        ITERATOR() = default;
        explicit ITERATOR(std::vector<EVENT*>::const_iterator at) : at_(at) {}
        operator ITERATOR<const EVENT>() const { return ITERATOR<const EVENT>(at_); }
        reference operator*() const { return **at_; }
        pointer operator->() const { return *at_; }
        reference operator[](difference_type n) const { return *at_[n]; }
        ITERATOR& operator++() { ++at_; return *this; }
        ITERATOR operator++(int) { ITERATOR was = *this; ++at_; return was; }
        ITERATOR& operator--() { --at_; return *this; }
        ITERATOR operator--(int) { ITERATOR was = *this; --at_; return was; }
        ITERATOR& operator+=(difference_type n) { at_ += n; return *this; }
        ITERATOR& operator-=(difference_type n) { at_ -= n; return *this; }
        friend ITERATOR operator+(ITERATOR i, difference_type n) { return i += n; }
        friend ITERATOR operator+(difference_type n, ITERATOR i) { return i += n; }
        friend ITERATOR operator-(ITERATOR i, difference_type n) { return i -= n; }
        friend difference_type operator-(const ITERATOR& a, const ITERATOR& b) { return a.at_ - b.at_; }
        friend bool operator==(const ITERATOR& a, const ITERATOR& b) { return a.at_ == b.at_; }
        friend auto operator<=>(const ITERATOR& a, const ITERATOR& b) { return a.at_ <=> b.at_; }

    private:
        std::vector<EVENT*>::const_iterator at_;
    };
    using value_type = EVENT;
    using size_type = std::size_t;
    using iterator = ITERATOR<EVENT>;
    using const_iterator = ITERATOR<const EVENT>;

    EVENTS() = default;
    EVENTS(std::initializer_list<EVENT> events);
    EVENTS(const EVENTS& other);
    EVENTS& operator=(const EVENTS& other);
    EVENTS(EVENTS&&) = default;
    EVENTS& operator=(EVENTS&&) = default;

    std::size_t size() const { return order_.size(); }
    bool empty() const { return order_.empty(); }
    EVENT& operator[](std::size_t i) { return *order_[i]; }
    const EVENT& operator[](std::size_t i) const { return *order_[i]; }
    EVENT& front() { return *order_.front(); }
    const EVENT& front() const { return *order_.front(); }
    EVENT& back() { return *order_.back(); }
    const EVENT& back() const { return *order_.back(); }
    iterator begin() { return iterator(order_.cbegin()); }
    iterator end() { return iterator(order_.cend()); }
    const_iterator begin() const { return const_iterator(order_.cbegin()); }
    const_iterator end() const { return const_iterator(order_.cend()); }

    void push_back(const EVENT& e);
    void push_back(EVENT&& e);
    void clear();

    // Takes runs of events and the order of their events (each of them
    // once), in place of what it held.
    void adopt(std::deque<RUN>&& runs, std::vector<EVENT*>&& order);

private:
    std::deque<RUN> runs_;
    std::deque<EVENT> added_;  // the events added one by one: a deque's elements stay in place as it grows
    std::vector<EVENT*> order_;
};

// Events sort by the minimum's time, then catalogue order, primary first.
inline bool eventBefore(const EVENT& a, const EVENT& b)
{
    if (a.minUtc_jd != b.minUtc_jd)
        return a.minUtc_jd < b.minUtc_jd;
    if (a.order != b.order)
        return a.order < b.order;
    return a.kind < b.kind;
}

}  // namespace minima
