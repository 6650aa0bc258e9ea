/*
 * Runs one session in a fixed order: keep the user's screen, open the catalogue, read the
 * settings, then show the title screen and the menu, all sharing the one VOSK object v.
 */
#include "vosk/program.h"

#include "vosk/menu.h"
#include "vosk/star_input.h"
#include "vosk/start_screens.h"
#include "vosk/vosk.h"

namespace vosk {

int runVosk(console::Console& con, const std::filesystem::path& settingsDir,
            const std::optional<std::string>& catalogueName, std::string& errorMessage)
{
    VOSK v(con);
    v.settingsDir = settingsDir;
    const console::Snapshot userScreen = con.save();  // SAVESCREEN
    con.textAttr(v.colours.normal);

    if (catalogueName)
        openCatalogueAtStart(v, *catalogueName);

    v.time.manual = false;
    v.time.step_hours = 1;
    v.hasLastStar = false;
    v.side = 'E';
    v.soundOn = false;

    // Read before titleScreen, so a malformed vosk.cfg ends the run before the title or menu is
    // drawn.
    if (const auto error = READSETTINGS(settingsDir, v.params)) {
        con.restore(userScreen);  // RESTORESCREEN
        errorMessage = error->message;
        return 1;
    }

    titleScreen(v);
    mainMenu(v);
    con.restore(userScreen);  // RESTORESCREEN
    return 0;
}

}  // namespace vosk
