/*
 * Provides the shared test helpers. TempDir gives each object its own folder, writes files into it
 * and removes the folder afterwards, even where tests made files read-only. ReadBytes returns a
 * file's raw bytes. UiTest fails a test on unscripted boxes or unused answers, and
 * SaveQuestionText builds the expected save question.
 */
#include "tests/support/TestSupport.h"

#include "common/TextFunctions.h"
#include "config/LanguageText.h"

#include <atomic>
#include <fstream>
#include <unistd.h>

namespace morvane::test {

std::filesystem::path SourceDir() {
    return MORVANE_SOURCE_DIR;
}

TempDir::TempDir() {
    // The process id together with a shared counter keeps folder names apart, both between test
    // processes and between objects in one process. remove_all clears a folder left behind by an
    // earlier run with the same process id.
    static std::atomic<int> nCounter{0};
    m_path = std::filesystem::temp_directory_path() /
             ("morvane-test-" + std::to_string(::getpid()) + "-" + std::to_string(nCounter++));
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
}

TempDir::~TempDir() {
    // The error_code overloads keep the destructor from throwing; a folder that cannot be removed
    // simply stays.
    std::error_code ec;
    // Tests make files read-only; give write permission back so the folder can go.
    for (auto it = std::filesystem::recursive_directory_iterator(m_path, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    }
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(m_path, ec);
}

std::filesystem::path TempDir::Write(const std::string& sRelative,
                                     const std::string& sBytes) const {
    const std::filesystem::path p = m_path / sRelative;
    std::filesystem::create_directories(p.parent_path());
    // The temporary stream truncates the file and closes it at the end of the statement, so the
    // bytes are on disk once Write returns.
    std::ofstream(p, std::ios::binary) << sBytes;
    return p;
}

// A missing or unreadable file yields an empty string, not an error.
std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void UiTest::TearDown() {
    for (const std::string& s : ui.unexpected) {
        ADD_FAILURE() << "unscripted " << s;
    }
    EXPECT_EQ(ui.nPendingAnswers(), 0) << "scripted answers were left over";
}

// The line count is appended after a space to the second paragraph's text.
std::string SaveQuestionText(int nLines) {
    return Paragraphs(T("DoYouWantToSaveChanges"),
                      T("LinesToChange") + " " + std::to_string(nLines));
}

} // namespace morvane::test
