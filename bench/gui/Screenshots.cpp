// Renders every tab of the main window, pending changes and their review, the safety screen and
// the version screen of the demo controller into PNG files: morvane_screenshots OUTPUT_DIR
// [IMAGE_DIR].
#include <QApplication>
#include <QPushButton>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

#include "app/ReviewView.h"
#include "app/Startup.h"
#include "bench/gui/DemoSession.h"
#include "common/ScriptedUi.h"
#include "config/LanguageText.h"
#include "controller/ControllerConnection.h"
#include "grids/ChangeLists.h"
#include "grids/qt/ParamGrid.h"

namespace {

// Grabs the widget as it is drawn now and writes the image, printing "wrote" or "FAILED" with the
// path so a run lists every file; the result is returned for the caller to fold into bOk.
bool Save(QWidget& widget, const std::filesystem::path& file) {
    const bool bSaved = widget.grab().save(QString::fromStdString(file.string()));
    std::printf("%s %s\n", bSaved ? "wrote" : "FAILED", file.string().c_str());
    return bSaved;
}

} // namespace

int main(int argc, char** argv) {
    // Without an output folder the usage goes to stderr and the exit code is 2, before any Qt
    // object exists.
    if (argc < 2) {
        std::fprintf(stderr, "usage: morvane_screenshots OUTPUT_DIR [IMAGE_DIR]\n");
        return 2;
    }
    QApplication app(argc, argv);
    const std::filesystem::path out = std::filesystem::absolute(argv[1]);
    std::filesystem::create_directories(out);
    const std::filesystem::path image =
        argc > 2 ? std::filesystem::path(argv[2])
                 : std::filesystem::path(MORVANE_SOURCE_DIR) / "data" / "demo-controller";
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / "morvane-screenshots";
    std::filesystem::create_directories(scratch);
    // The session runs on the copy CopyImage returns in the scratch folder, not on IMAGE_DIR
    // itself.
    const std::filesystem::path copy = morvane::tools::CopyImage(image, scratch);

    morvane::LoadLanguageTexts(std::string(MORVANE_BUILD_DIR) + "/texts/", "en");
    morvane::SetControllerImage(copy.string());
    morvane::ScriptedUi ui;
    morvane::ConfExtAx window(morvane::tools::DemoOptions(copy, scratch));
    bool bOk = true;
    // Save is called before "&& bOk" so that it still runs after an earlier failure; the handler
    // then clicks the continue button to let the startup go on.
    morvane::tools::WhenSafetyScreenShown([&](morvane::frmSplash& splash) {
        bOk = Save(splash, out / "safety.png") && bOk;
        splash.Cmd_Cont->click();
    });
    morvane::Main(window);
    window.activateWindow();
    // Pending events are processed so the window is laid out and painted before the first grab.
    QApplication::processEvents();

    static constexpr const char* kTabFiles[] = {
        "tab0-general.png", "tab1-main-axes.png", "tab2-external-axes.png",
        "tab3-external-kinematics.png", "tab4-servo-file.png"};
    // Tab i is saved under kTabFiles[i]; when the focus lands on a ParamGrid, its current cell is
    // set from Row()+1 and Col()+1 before the grab.
    for (int i = 0; i < 5; ++i) {
        window.mnusubwindow_Click(i);
        QApplication::processEvents();
        if (auto* pGrid = qobject_cast<morvane::ParamGrid*>(QApplication::focusWidget())) {
            pGrid->SetCurrent(pGrid->Row() + 1, pGrid->Col() + 1);
        }
        QApplication::processEvents();
        bOk = Save(window, out / kTabFiles[i]) && bOk;
    }
    // Two pending changes: marked in their grid, and listed by the review.
    for (auto [sKey, sValue] : {std::pair<std::string, std::string>{"$CURR_COM_EX[7]", "85"},
                                {"$JERK_MA.AX.E1", "6500.5"}}) {
        morvane::PutMadaChange(sKey, sValue);
    }
    // Tab 2 is shown again, now with the two changes pending, and saved as pending.png.
    window.mnusubwindow_Click(2);
    QApplication::processEvents();
    bOk = Save(window, out / "pending.png") && bOk;
    {
        // The review lives in its own scope, so it is gone before the version screen opens.
        morvane::ReviewView review(&window);
        review.show();
        QApplication::processEvents();
        bOk = Save(review, out / "review.png") && bOk;
    }
    morvane::frmSplash version(&window);
    // The zero-delay timer fires only once events are processed during Show_Version, so the grab
    // sees the version screen shown; the lambda then closes it.
    QTimer::singleShot(0, [&] {
        bOk = Save(version, out / "version.png") && bOk;
        version.close();
    });
    version.Show_Version();
    morvane::DisconnectController();
    // The exit code is 0 only if every image was written.
    return bOk ? 0 : 1;
}
