// What every fuzz harness shares: the program's globals set up as the tests do, a Ui port that
// answers every box with its default, a scratch folder, and the failing of a property.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/ScriptedUi.h"

namespace morvane::fuzz {

// Records every box and answers it with its default button (No or Cancel when the default is
// none of its buttons); a file dialog gets the paths queued with AnswerFile, then "", as when
// cancelled. The end of the program raises ProgramEnded.
class DefaultUi : public ScriptedUi {
public:
    MsgAnswer MsgBox(const std::string& sText, MsgButtons buttons, MsgIcon icon,
                     MsgAnswer defaultButton) override;
    std::string FileDialog(const FileDialogRequest& request) override;
};

// Each harness's own set-up, run once after the program's: language texts, INI file, log and
// folders pointing into a scratch folder of this process, the shipped data of the source tree
// serving as installation.
void SetUpHarness();
// The scratch folder of this process, with a trailing "/".
const std::string& ScratchFolder();
// Writes exactly the bytes to a file below the scratch folder (making its folders) and
// returns its path.
std::string WriteScratchFile(std::string_view sName, std::string_view sBytes);
// A file of the shipped data folder (data/ of the source tree).
std::string ShippedFile(std::string_view sRelative);
// The machine-data globals as before the first reading: no text, no values, no changes.
void ResetMachineData();
// Files sValue as the value read for sKey, in place of any before.
void SetReadValue(const std::string& sKey, std::string_view sValue);

// Runs the procedure; false when it ended the program.
bool RunUntilProgramEnds(const std::function<void()>& procedure);

// Stops the run with the property's description and the values that broke it; libFuzzer
// then keeps the input.
void Require(bool bHolds, std::string_view sProperty, std::string_view sDetail = {});

// Takes the input apart: single bytes and lines from the front, the rest as it is.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* pData, std::size_t nSize)
        : m_rest(reinterpret_cast<const char*>(pData), nSize) {}
    std::uint8_t Byte();
    std::string_view Line();
    std::string_view Rest() const { return m_rest; }

private:
    std::string_view m_rest;
};

} // namespace morvane::fuzz
