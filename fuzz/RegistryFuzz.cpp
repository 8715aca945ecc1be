// The .reg stand-in of the registry on any file: reading never fails the program, and a key
// the file sets after whatever came before (after an empty line) reads back as written.
#include <string>

#include "controller/Registry.h"
#include "fuzz/FuzzSupport.h"

using namespace morvane;
using namespace morvane::fuzz;

namespace {

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00\r\n";
constexpr std::string_view kProbe = "\r\n;\r\n[HKEY_CURRENT_USER\\Fuzz\\Probe]\r\n"
                                    "\"Group\"=dword:0000002a\r\n"
                                    "\"Name\"=\"a \\\"quoted\\\" \\\\ text\"\r\n";

} // namespace

void morvane::fuzz::SetUpHarness() {
    SetRegistryFolder(ScratchFolder());
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    const std::string_view sInput(reinterpret_cast<const char*>(pData), nSize);
    WriteScratchFile("HKEY_CURRENT_USER.reg", sInput);
    RegistryValue value;
    ReadRegistryValue(RegistryHive::HKEY_CURRENT_USER, "Software\\Fuzz", "Value", value);
    // Only a plain header line makes the file's bytes the text the probe is appended to.
    if (!sInput.starts_with(kHeader)) {
        return 0;
    }
    WriteScratchFile("HKEY_CURRENT_USER.reg", std::string(sInput) + std::string(kProbe));
    RegistryValue group;
    Require(ReadRegistryValue(RegistryHive::HKEY_CURRENT_USER, "Fuzz\\Probe", "Group", group) &&
                group == RegistryValue(std::uint32_t{42}),
            "a dword set at the end reads back");
    RegistryValue name;
    Require(ReadRegistryValue(RegistryHive::HKEY_CURRENT_USER, "Fuzz\\Probe", "Name", name) &&
                name == RegistryValue(std::string("a \"quoted\" \\ text")),
            "a text set at the end reads back");
    return 0;
}
