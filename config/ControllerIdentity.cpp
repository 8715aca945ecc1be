/*
 * Keeps one process-wide identity for the controller of this run and derives from it the
 * per-controller folder under the user's data folder. SetControllerIdentity normalises the image
 * folder path, stores it and passes it to the log. ControllerFolderName turns any identity into a
 * file-name-safe base name plus a hash of the full path, and ControllerDataFolder combines that
 * with UserDataFolder. SetControllerIdentity must run first, since ControllerDataFolder gives ""
 * while no identity is set.
 */
#include "config/ControllerIdentity.h"

#include <cstdint>
#include <filesystem>

#include "common/CodePage.h"
#include "config/Paths.h"
#include "log/CLSLog.h"

namespace morvane {

namespace {

// A function-local static, so it is initialised on first use rather than in some order among
// globals.
std::string& Identity() {
    static std::string sIdentity;
    return sIdentity;
}

// FNV-1a over the path, then mixed so that paths differing in their last letter differ in
// every digit of the name.
std::uint64_t PathHash(std::string_view s) {
    std::uint64_t nHash = 14695981039346656037ULL;
    for (const char c : s) {
        nHash ^= static_cast<unsigned char>(c);
        nHash *= 1099511628211ULL;
    }
    nHash ^= nHash >> 33;
    nHash *= 0xff51afd7ed558ccdULL;
    nHash ^= nHash >> 33;
    nHash *= 0xc4ceb9fe1a85ec53ULL;
    nHash ^= nHash >> 33;
    return nHash;
}

} // namespace

void SetControllerIdentity(std::string_view sImageDir) {
    if (sImageDir.empty()) {
        Identity().clear();
        SetLogController({});
        return;
    }
    std::error_code ec;
    // weakly_canonical resolves the part of the path that exists. If it fails, the absolute path
    // is only lexically normalised, so symbolic links stay unresolved.
    std::filesystem::path path = std::filesystem::weakly_canonical(ToPath(sImageDir), ec);
    if (ec) {
        path = std::filesystem::absolute(ToPath(sImageDir), ec).lexically_normal();
    }
    std::string s = FromPath(path);
    // Trailing slashes are stripped so "/img/" and "/img" give one identity, but a lone "/" is
    // kept.
    while (s.size() > 1 && s.back() == '/') {
        s.pop_back();
    }
    Identity() = s;
    SetLogController(s);
}

const std::string& ControllerIdentity() {
    return Identity();
}

std::string ControllerFolderName(std::string_view sIdentity) {
    std::string sBase = FromPath(ToPath(sIdentity).filename());
    // Only characters every file system and shell takes as they are.
    for (char& c : sBase) {
        const bool bPlain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                            (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
        c = bPlain ? c : '_';
    }
    // An empty base (for "/", whose file name is "") becomes "controller", and ".hidden" becomes
    // "controller.hidden", so the folder is never hidden.
    if (sBase.empty() || sBase.front() == '.') {
        sBase = "controller" + sBase;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string sHash(16, '0');
    std::uint64_t nHash = PathHash(sIdentity);
    // Fills the 16 digits from the last one using the low nibble each time, so the hash reads
    // most-significant digit first and is zero-padded.
    for (int i = 15; i >= 0; --i) {
        sHash[static_cast<std::size_t>(i)] = kHex[nHash & 0xF];
        nHash >>= 4;
    }
    return sBase + "-" + sHash;
}

std::string ControllerDataFolder() {
    if (ControllerIdentity().empty()) {
        return {};
    }
    return UserDataFolder() + "controllers/" + ControllerFolderName(ControllerIdentity()) + "/";
}

} // namespace morvane
