/*
 * Runs the start sequence on the main window: the notice first, then loading and the general tab,
 * then the modal safety screen, which blocks until it is left, then the log header, then the
 * notice in the log.
 */
#include "app/Startup.h"

#include "app/ConfExtAx.h"
#include "app/StatusLine.h"
#include "app/frmSplash.h"
#include "log/CLSLog.h"

namespace morvane {

void Main(ConfExtAx& window, std::string_view sStartNotice) {
    if (!sStartNotice.empty()) {
        ShowStatusLine(window, sStartNotice);
    }
    window.Form_Load();
    window.ShowGeneralTab();
    ShowSafetyScreen(window);
    g_oLog().LogFile();
    if (!sStartNotice.empty()) {
        g_oLog().Log(sStartNotice, true);
    }
}

bool ShowSafetyScreen(ConfExtAx& window) {
    // The main controls stay disabled while the splash's modal loop runs; the result is always
    // true.
    window.EnableMainControls(false);
    frmSplash splash(&window);
    splash.Show_Safety();
    window.EnableMainControls(true);
    return true;
}

} // namespace morvane
