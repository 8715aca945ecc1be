// Servo files of any content, read as the servo tab reads them: the text written from what was
// read, read again and written again, is the same text.
#include <string>

#include "fuzz/FuzzSupport.h"
#include "madata/ControlType.h"
#include "servo/ServoFileModel.h"
#include "servo/ServoFileReader.h"
#include "servo/ServoFileWriter.h"

using namespace morvane;
using namespace morvane::fuzz;

namespace {

// The file text after reading the file at sPath; "" when none can be built.
std::string ReadAndBuild(const std::string& sPath) {
    InitServoFileData();
    ReadServoFile(sPath);
    std::string sText;
    return BuildServoFileText(sText) ? sText : std::string();
}

} // namespace

void morvane::fuzz::SetUpHarness() {
    g_sControlType = "(V)BN 40";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    DefaultUi ui;
    const std::string sPath = WriteScratchFile(
        "Mada/FUZZ.servo", std::string_view(reinterpret_cast<const char*>(pData), nSize));
    const std::string sWritten = ReadAndBuild(sPath);
    if (sWritten.empty()) {
        return 0;
    }
    const std::string sAgain = ReadAndBuild(WriteScratchFile("Mada/AGAIN.servo", sWritten));
    Require(sAgain == sWritten, "a servo file written, read and written again is the same text",
            sWritten + "\n----\n" + sAgain);
    return 0;
}
