// Entry point of the service tool: options (answered without a display when they only ask for
// help or the version), the installation data, the controller image, language texts and Qt's
// own translations, the Qt side of the Ui port and the start sequence, then the event loop.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <string>
#include <vector>

#include "app/ConfExtAx.h"
#include "app/ProgramExit.h"
#include "app/QtText.h"
#include "app/QtTranslations.h"
#include "app/QtUi.h"
#include "app/StartOptions.h"
#include "app/Startup.h"
#include "common/HeldSignals.h"
#include "config/ControllerImage.h"
#include "config/LanguageText.h"
#include "config/Paths.h"
#include "controller/ControllerConnection.h"
#include "log/CLSLog.h"

namespace {

// A signal held during a write into the controller ends the program once the write has ended and
// the user has read its outcome: no box may stand when it goes.
void EndForHeldSignal(int nSignal) {
    if (QApplication::activeModalWidget() != nullptr) {
        QTimer::singleShot(200, [nSignal] { EndForHeldSignal(nSignal); });
        return;
    }
    morvane::g_oLog().Log(morvane::SignalName(nSignal) +
                              " came during a write into the controller and was held until it had"
                              " ended; the program ends",
                          true);
    morvane::DisconnectController();
    QApplication::exit(128 + nSignal);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        args.push_back(morvane::Utf8ToCp1252(argv[i]));
    }
    morvane::StartOptions options;
    std::string sError;
    if (!morvane::ParseStartOptions(args, options, sError)) {
        std::fprintf(stderr, "morvane: %s\n%s", morvane::Cp1252ToUtf8(sError).c_str(),
                     morvane::UsageText().c_str());
        return 2;
    }
    if (options.bHelp) {
        std::fputs(morvane::UsageText().c_str(), stdout);
        return 0;
    }
    if (options.bVersion) {
        std::puts("morvane " MORVANE_VERSION);
        return 0;
    }

    // Qt reads no options of its own from the command line; QT_QPA_PLATFORM and the like work.
    int nQtArgc = 1;
    QApplication app(nQtArgc, argv);
    const std::string sDataFolder =
        morvane::FindDataFolder(morvane::FromQt(QApplication::applicationDirPath()));
    if (options.sIniFile.empty()) {
        options.sIniFile = sDataFolder + "Morvan.ini";
    }
    const std::string sLanguage = morvane::LoadLanguageTexts(
        sDataFolder + "texts/", morvane::ChooseLanguage(options.sLanguage));
    morvane::InstallQtTranslations(sLanguage);
    std::string sStartNotice;
    if (options.sControllerDir.empty()) {
        const morvane::ControllerImageChoice choice =
            morvane::ChooseControllerImage(options.sIniFile, sDataFolder);
        if (!choice.sError.empty()) {
            std::fprintf(stderr, "morvane: %s\n", morvane::Cp1252ToUtf8(choice.sError).c_str());
        }
        options.sControllerDir = choice.sImageDir;
        if (choice.bDemoCopy) {
            sStartNotice = morvane::T("DemoControllerCopy") + ": " + choice.sImageDir;
            if (options.sMadaDir.empty()) {
                options.sMadaDir = choice.sMadaDir;
            }
        }
    }
    if (!options.sControllerDir.empty()) {
        morvane::SetControllerImage(options.sControllerDir);
    }

    morvane::QtUi ui;
    morvane::SetUi(&ui);
    morvane::InstallExitProgram();
    morvane::SetHeldSignalHandler(
        [](int nSignal) { QTimer::singleShot(0, [nSignal] { EndForHeldSignal(nSignal); }); });
    morvane::ConfExtAx window(options);
    ui.SetMainWindow(&window);
    morvane::Main(window, sStartNotice);
    return QApplication::exec();
}
