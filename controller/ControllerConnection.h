// The connection to the controller and the procedures built on the communication object:
// connecting, the safety preconditions, interpreter control and moving files both ways.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace morvane {

class cTrellComm;
extern cTrellComm* g_oTrell; // the one communication object, from connection to exit

// The controller the program talks to: the image folder of the simulated controller (its
// registry file included), which is also the controller's identity. Without one the server
// cannot be reached.
void SetControllerImage(std::string_view sDir);
// The pendant's deactivation, installed by the main window; run by DisconnectController.
void SetPendantDeactivation(std::function<void()> deactivate);

// oParent is the main window; it answers none of the object's notifications, so they go to a
// parent whose hooks do nothing.
bool ConnectController(void* oParent = nullptr);
void DisconnectController();
// The user group the operator interface keeps (20 is the expert group), nullopt when it cannot
// be read.
std::optional<double> ReadUserGroup();
// True when the expert group is active, the mode is T1 or T2 and no program is selected;
// otherwise sReasons holds the text listing what failed.
bool CheckPreconditions(std::string& sReasons);
bool StopInterpreters();
enum class StopResult { Stopped, Failed, ProgramSelected };
// The stop before a write: both interpreters are stopped, then the program state is read again;
// a program selected since the interlocks were checked is left selected (ProgramSelected),
// otherwise the selected program is cancelled as by StopInterpreters. sCause is the controller's
// cause of the first call that failed, "" when none did or it gave none.
StopResult StopInterpretersForWrite(std::string& sCause);
bool RestartSubmitInterpreter();
// sFile is a plain controller file name; it is copied into a folder of this reading alone,
// read, and the folder removed.
bool UploadFileToText(std::string_view sFile, std::string& sText);
// sText = the controller file's text, "" on any failure (nothing shown).
void LoadControllerFile(std::string_view sFile, std::string& sText);
bool DownloadTextToController(std::string_view sFileName, std::string_view sText);
// A new folder of one reading, $XDG_CACHE_HOME/morvane/<controller>.read-<pid>.XXXXXX/ ending
// with "/", never one another run or reading uses; "" when it cannot be made.
std::string GetTempFolder();
// The cause the server gave for its last failure, "" when it gave none.
std::string ControllerErrorCause();

} // namespace morvane
