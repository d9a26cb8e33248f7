// decrypt_file: whole plaintexts under free names beside the input, failures that leave no
// file behind, and calls that run at the same time.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "command_calls.hpp"
#include "encryptor.hpp"
#include "freed_memory_watch.hpp"
#include "gui/commands/decrypt_file.hpp"
#include "platform/path_text.hpp"
#include "zip_archive_builder.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testkit::Bytes;
using testkit::Cipher;
using testkit::DocumentRecipe;
using testkit::Kdf;
using testkit::Layout;

// decrypt sends this password unless a test passes another, and the successful cases open the
// documents testkit seals with it.
constexpr std::string_view kPassword = "correct horse";

// A plaintext of exactly `size` bytes, filled by testkit::pattern_fill so the output can be
// compared byte for byte with what was sealed; size 0 gives an empty plaintext.
Bytes plaintext_of_size(std::size_t size) {
  Bytes bytes(size);
  testkit::pattern_fill(0, bytes);
  return bytes;
}

// Bytes as a std::string, the form the file contents are compared in.
std::string as_text(const Bytes& bytes) {
  return {bytes.begin(), bytes.end()};
}

// The names in `folder`, sorted.
std::vector<std::string> listing(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // Only the folder's direct entries are listed, and sorting makes comparisons independent of
  // directory order.
  std::ranges::sort(names);
  return names;
}

// Each test gets a fresh scratch folder for inputs and outputs, and TMPDIR points at a second
// scratch folder for the fixture's lifetime.
class DecryptFile : public testing::Test {
 protected:
  // Inputs live in dir_/in, so listing(folder()) sees only the input and what the command wrote
  // beside it; paths a test chooses under dir_ itself stay out of that count.
  fs::path folder() const { return dir_ / "in"; }

  // Creates the folder on first use and returns the file's full path, the form decrypt_file
  // receives.
  std::string put(std::string_view name, std::string_view contents) const {
    fs::create_directories(folder());
    testkit::write_file(folder() / name, contents);
    return (folder() / name).string();
  }

  // Sends decrypt_file all three arguments, with outputPath null unless one is given, and returns
  // the parsed reply; a rejected call fails the test through resolved.
  static json decrypt(const std::string& path, std::string_view password = kPassword,
                      const json& output_path = nullptr) {
    return guitest::resolved(guitest::call(
        "decrypt_file", {{"filePath", path}, {"password", password}, {"outputPath", output_path}}));
  }

  testkit::ScratchDir dir_;
  testkit::ScratchDir temporary_;
  // Member order matters: temporary_ is constructed before tmpdir_ reads its path, and tmpdir_ is
  // destroyed first, restoring TMPDIR before that folder goes away.
  guitest::TmpdirOverride tmpdir_{temporary_.path().string()};
};

// A document with every step passing, edited by a row to fail at one of them.
struct DocumentEdit {
  // An empty `from` means no text edit; otherwise only its first occurrence is replaced.
  std::string from{};
  std::string to{};
  bool damage_last_byte = false;  // the end of a streaming document's last chunk
};

// Seals `plaintext` with `recipe`, the default one unless a test sets its file name.
std::string one_shot_document(const Bytes& plaintext, const DocumentRecipe& recipe = {}) {
  return testkit::make_document(recipe, plaintext);
}

std::string replaced(std::string text, const DocumentEdit& edit) {
  // A `from` absent from the text makes find return npos, and replace then throws
  // std::out_of_range, so every row's `from` must occur in the generated document.
  if (!edit.from.empty()) text.replace(text.find(edit.from), edit.from.size(), edit.to);
  // XOR with 1 always changes the byte, so this edit never leaves the document as it was sealed.
  if (edit.damage_last_byte) text.back() ^= 1;
  return text;
}

// ---- Failures: each row's result, and nothing written beside the input.

struct FailureCase {
  // Names the instantiated test, through PrintTo and the suite's name generator.
  std::string label;
  Layout layout;
  DocumentEdit edit;
  // The password sent, not the one sealed; only the wrong-password rows differ from kPassword.
  std::string password;
  std::string error_key;
  std::string error_message;
  // The name the reply must carry; the row that breaks the JSON itself sets it empty, since the
  // document's name is never learned.
  std::string file_name = "report.pdf";
};

// Lets gtest print a row by its label instead of its bytes.
void PrintTo(const FailureCase& c, std::ostream* out) {
  *out << c.label;
}

class DecryptFailure : public DecryptFile, public testing::WithParamInterface<FailureCase> {};

TEST_P(DecryptFailure, AnswersTheFailureAndWritesNothing) {
  const FailureCase& c = GetParam();
  DocumentRecipe recipe;
  recipe.layout = c.layout;
  // Three million bytes of plaintext, matching the table's note that a damaged streaming document
  // fails at its third chunk after earlier chunks were already decrypted.
  const std::string path = put(
      "doc.cry", replaced(testkit::make_document(recipe, plaintext_of_size(3'000'000)), c.edit));

  const json result = decrypt(path, c.password);
  // The whole reply is compared, so output_path must be the empty string and no other key may
  // appear.
  EXPECT_EQ(result, json({{"success", false},
                          {"output_path", ""},
                          {"file_name", c.file_name},
                          {"error_key", c.error_key},
                          {"error_message", c.error_message}}));
  // Only the input remains: whatever step failed, no partial or temporary file stays beside it.
  EXPECT_EQ(listing(folder()), std::vector<std::string>{"doc.cry"});
}

// The key most malformed-header rows share.
constexpr std::string_view kInvalidFormat = "OSTRAK_ERROR_INVALID_ENCRYPTED_FILE_FORMAT";

// Each row edits one token of a valid document to break one step: the mode or cipher name in
// another letter case, a renamed salt or pbkdf key, a base64 string spoiled by dropping one of its
// two padding characters or by a leading '*', or a KDF name the loader refuses. NotADocument turns
// the opening brace into a bracket, so the text is no longer a JSON object. One-shot and streaming
// report an unknown cipher and a wrong password under different keys and wording.
INSTANTIATE_TEST_SUITE_P(
    Table, DecryptFailure,
    testing::Values(
        FailureCase{"NotADocument",
                    Layout::OneShot,
                    {"{", "["},
                    "correct horse",
                    "OSTRAK_ERROR_JSON_DECODING",
                    "JSON decoding failed",
                    ""},
        FailureCase{"ModeInLowerCase",
                    Layout::OneShot,
                    {R"("PASSWORD")", R"("certificate")"},
                    "correct horse",
                    "OSTRAK_ERROR_CERTIFICATE_MODE_NOT_SUPPORTED",
                    "Certificate mode not yet supported in GUI"},
        FailureCase{"ModeInMixedCase",
                    Layout::Streaming,
                    {R"("PASSWORD")", R"("Password")"},
                    "correct horse",
                    "OSTRAK_ERROR_CERTIFICATE_MODE_NOT_SUPPORTED",
                    "Certificate mode not yet supported in GUI"},
        FailureCase{"NoSalt",
                    Layout::OneShot,
                    {R"("salt")", R"("nosalt")"},
                    "correct horse",
                    std::string(kInvalidFormat),
                    "Missing PBKDF configuration or salt"},
        FailureCase{"NoPbkdf",
                    Layout::OneShot,
                    {R"("pbkdf")", R"("nopbkdf")"},
                    "correct horse",
                    std::string(kInvalidFormat),
                    "Missing PBKDF configuration or salt"},
        FailureCase{"SaltNotBase64",
                    Layout::OneShot,
                    {R"("salt":"WlpaWlpaWlpaWlpaWlpaWg==")", R"("salt":"WlpaWlpaWlpaWlpaWlpaWg=")"},
                    "correct horse",
                    std::string(kInvalidFormat),
                    "Invalid salt encoding"},
        FailureCase{"KdfInLowerCase",
                    Layout::OneShot,
                    {R"("algorithm":"PBKDF2")", R"("algorithm":"argon2id")"},
                    "correct horse",
                    std::string(kInvalidFormat),
                    "Unsupported KDF algorithm: argon2id"},
        FailureCase{"SaltOfEightBytes",
                    Layout::OneShot,
                    {R"("salt":"WlpaWlpaWlpaWlpaWlpaWg==")", R"("salt":"WlpaWlpaWlo=")"},
                    "correct horse",
                    "OSTRAK_ERROR_KEY_DERIVATION",
                    "Key derivation failed"},
        FailureCase{"ContentNotBase64",
                    Layout::OneShot,
                    {R"("content":")", R"("content":"*)"},
                    "correct horse",
                    std::string(kInvalidFormat),
                    "Invalid content encoding"},
        FailureCase{"UnknownCipherOneShot",
                    Layout::OneShot,
                    {R"("AES-GCM_AAD_256")", R"("aes-gcm_aad_256")"},
                    "correct horse",
                    "OSTRAK_ERROR_UNSUPPORTED_CIPHER_ALGORITHM",
                    "Unsupported cipher algorithm: aes-gcm_aad_256"},
        FailureCase{"UnknownCipherStreaming",
                    Layout::Streaming,
                    {R"("AES-GCM_AAD_256")", R"("aes-gcm_aad_256")"},
                    "correct horse",
                    "OSTRAK_ERROR_UNSUPPORTED_CIPHER_ALGORITHM",
                    "Unsupported cipher algorithm"},
        FailureCase{"WrongPasswordOneShot",
                    Layout::OneShot,
                    {},
                    "wrong horse",
                    "OSTRAK_ERROR_INVALID_PASSWORD",
                    "Invalid password"},
        FailureCase{"WrongPasswordStreaming",
                    Layout::Streaming,
                    {},
                    "wrong horse",
                    "OSTRAK_ERROR_DECRYPT_CONTENT",
                    "Decryption failed"},
        // The third chunk fails: the plaintext of the first two must not stay behind.
        FailureCase{"DamagedLastChunk",
                    Layout::Streaming,
                    {.damage_last_byte = true},
                    "correct horse",
                    "OSTRAK_ERROR_DECRYPT_CONTENT",
                    "Decryption failed"}),
    [](const auto& info) { return info.param.label; });

// With no file behind the path there is no document and so no file name; a .zip path fails the
// same way before any extraction.
TEST_F(DecryptFile, AMissingInputAnswersFileNotFoundWithoutAName) {
  // The third path is 14 bytes with a NUL after the leading slash: cut at the NUL it would name
  // the root folder, and without the NUL it would be /etc/hostname; the call must treat it as
  // neither.
  for (const std::string& path :
       std::vector<std::string>{(dir_ / "missing.cry").string(), (dir_ / "missing.zip").string(),
                                std::string("/\0etc/hostname", 14)}) {
    EXPECT_EQ(decrypt(path), json({{"success", false},
                                   {"output_path", ""},
                                   {"file_name", ""},
                                   {"error_key", "OSTRAK_ERROR_FILE_NOT_FOUND"},
                                   {"error_message", "File not found"}}));
  }
}

// A .zip name whose contents are a plain document, not an archive: the name alone sends it down
// the zip path, and the extraction's error comes back.
TEST_F(DecryptFile, AZipThatIsNoArchiveAnswersTheExtractionsError) {
  const std::string path = put("doc.zip", one_shot_document(testkit::bytes_of("x")));
  const json result = decrypt(path);
  EXPECT_EQ(result["error_key"], kInvalidFormat);
  EXPECT_EQ(result["error_message"], "Invalid encrypted file format");
  EXPECT_EQ(listing(folder()), std::vector<std::string>{"doc.zip"});
}

TEST_F(DecryptFile, AStreamingHeaderPastTheScanWindowIsRefused) {
  DocumentRecipe recipe;
  recipe.layout = Layout::Streaming;
  // Unknown keys are ignored by the loader's whole-file reading, but push the header's end
  // beyond what the streaming scan looks at. There is no body, so the loader takes the file.
  std::string document = testkit::make_document(recipe, {});
  // Inserting right after the opening brace makes the padding the first key, which keeps the JSON
  // valid and moves the header's closing brace more than 210'000 bytes in.
  document.insert(1, R"("padding":")" + std::string(210'000, ' ') + R"(",)");
  const json result = decrypt(put("doc.cry", document));
  // Only the streaming path's scan refuses it, and its message names the missing JSON end.
  EXPECT_EQ(result["error_key"], kInvalidFormat);
  EXPECT_EQ(result["error_message"], "Invalid streaming file format: JSON end not found");
}

// With report.pdf and report-1.pdf through report-1000.pdf all taken, the call gives up with a
// write failure instead of writing.
TEST_F(DecryptFile, WhenEveryNumberedNameIsTakenNothingIsWritten) {
  const std::string path = put("doc.cry", one_shot_document(testkit::bytes_of("secret")));
  put("report.pdf", "");
  for (int n = 1; n <= 1000; ++n) put("report-" + std::to_string(n) + ".pdf", "");
  const json result = decrypt(path);
  EXPECT_EQ(result["error_key"], "OSTRAK_ERROR_WRITE_FAILED");
  EXPECT_EQ(result["error_message"], "Too many existing files with same name");
  // 1002 is the input, report.pdf and the thousand numbered names, so nothing new was created.
  EXPECT_EQ(listing(folder()).size(), 1002u);
}

TEST_F(DecryptFile, ANameThatCannotNameAFileWritesNothing) {
  DocumentRecipe recipe;
  // The explicit length of 11 keeps the NUL, which the C-string constructor would stop at.
  recipe.file_name = std::string("report\0.pdf", 11);
  const std::string path = put("doc.cry", one_shot_document(testkit::bytes_of("secret"), recipe));
  const json result = decrypt(path);
  EXPECT_EQ(result["error_key"], "OSTRAK_ERROR_WRITE_FAILED");
  // The reply still names the file as the document gives it, NUL included.
  EXPECT_EQ(result["file_name"], recipe.file_name);
  EXPECT_EQ(listing(folder()), std::vector<std::string>{"doc.cry"});
}

TEST_F(DecryptFile, AnOutputFolderThatIsNotThereFailsOnBothPaths) {
  // dir_/nowhere is never created, so both the one-shot write and the streaming output fail to
  // open, and each path reports it under its own key and wording.
  const fs::path nowhere = dir_ / "nowhere" / "out.bin";
  DocumentRecipe recipe;
  const std::string one_shot = put("one.cry", one_shot_document(testkit::bytes_of("x"), recipe));
  recipe.layout = Layout::Streaming;
  const std::string streaming =
      put("two.cry", testkit::make_document(recipe, testkit::bytes_of("x")));

  const json written = decrypt(one_shot, kPassword, nowhere.string());
  EXPECT_EQ(written["error_key"], "OSTRAK_ERROR_WRITE_FAILED");
  // os error 2 is ENOENT, the errno of a missing folder.
  EXPECT_EQ(written["error_message"],
            "Failed to write output file: No such file or directory (os error 2)");
  const json streamed = decrypt(streaming, kPassword, nowhere.string());
  EXPECT_EQ(streamed["error_key"], "OSTRAK_ERROR_IO");
  EXPECT_EQ(streamed["error_message"], "I/O error: No such file or directory (os error 2)");
}

TEST_F(DecryptFile, AfterAFailureTheNextCallTakesTheFirstFreeName) {
  const Bytes plaintext = plaintext_of_size(2'500'000);
  DocumentRecipe recipe;
  recipe.layout = Layout::Streaming;
  const std::string path = put("doc.cry", testkit::make_document(recipe, plaintext));
  // The failed attempt must leave no report.pdf behind, or the retry below would land on
  // report-1.pdf.
  EXPECT_FALSE(decrypt(path, "wrong horse")["success"]);
  const json result = decrypt(path);
  EXPECT_EQ(result["output_path"], (folder() / "report.pdf").string());
  EXPECT_EQ(testkit::read_file(folder() / "report.pdf"), as_text(plaintext));
}

// ---- Successes: the file under its free name holds exactly what the encryptor sealed.

struct SuccessCase {
  // Row fields are positional; the last three have defaults so most rows stop at `written`.
  std::string label;
  Layout layout;
  Cipher cipher;
  Kdf kdf;
  std::size_t size;
  std::string file_name;
  std::vector<std::string> present;  // names already in the folder
  std::string written;               // the name the plaintext gets
  std::string input = "doc.cry";     // .zip names put the document into an archive
  std::string edit_from = "";        // an edit of the document's text
  std::string edit_to = "";
};

void PrintTo(const SuccessCase& c, std::ostream* out) {
  *out << c.label;
}

class DecryptSuccess : public DecryptFile, public testing::WithParamInterface<SuccessCase> {};

TEST_P(DecryptSuccess, WritesTheWholePlaintextUnderTheFreeName) {
  const SuccessCase& c = GetParam();
  DocumentRecipe recipe;
  recipe.cipher = c.cipher;
  recipe.kdf = c.kdf;
  recipe.layout = c.layout;
  recipe.file_name = c.file_name;
  const Bytes plaintext = plaintext_of_size(c.size);
  // {c.edit_from, c.edit_to} builds a DocumentEdit whose damage flag stays false; an empty
  // edit_from leaves the document as sealed.
  const std::string document =
      replaced(testkit::make_document(recipe, plaintext), {c.edit_from, c.edit_to});
  // Only the exact endings .zip and .ZIP count, the two forms the table uses; the archive holds
  // the document as a stored entry named doc.cry.
  const bool zipped = c.input.ends_with(".zip") || c.input.ends_with(".ZIP");
  const std::string path =
      put(c.input,
          zipped ? ziptest::build_zip({ziptest::stored_entry("doc.cry", document)}) : document);
  // Each taken name gets its own contents, so the loop below shows none was overwritten.
  for (const std::string& name : c.present) put(name, "kept: " + name);

  const json result = decrypt(path);
  // On success error_key and error_message are JSON null, not empty strings.
  EXPECT_EQ(result, json({{"success", true},
                          {"output_path", (folder() / c.written).string()},
                          {"file_name", c.file_name},
                          {"error_key", nullptr},
                          {"error_message", nullptr}}));
  EXPECT_EQ(testkit::read_file(folder() / c.written), as_text(plaintext));
  for (const std::string& name : c.present) {
    EXPECT_EQ(testkit::read_file(folder() / name), "kept: " + name);
  }
  EXPECT_EQ(listing(folder()).size(), c.present.size() + 2) << "only the input and the output";
}

// 2 × 1'048'576 + 1000 = 2'098'152 bytes, 1000 past twice 1'048'576, for the rows meant to span
// three chunks.
constexpr std::size_t kThreeChunks = 2 * 1'048'576 + 1000;

// Rows cover each cipher with the KDFs shown, empty plaintexts, zip inputs, numbering of taken
// names, and names cut down to their last part. The number goes before the last extension only:
// archive.tar.gz becomes archive.tar-1.gz, while README and .profile take -1 at the end. The first
// free number wins, so with a-1.txt and a-3.txt taken the output is a-2.txt. Unix and Windows
// folder parts and a drive prefix are dropped; an empty name and a/.. both become file, numbered
// to file-1 when file exists.
INSTANTIATE_TEST_SUITE_P(
    Table, DecryptSuccess,
    testing::Values(
        SuccessCase{"OneShotAes",
                    Layout::OneShot,
                    Cipher::AesGcm,
                    Kdf::Pbkdf2,
                    5000,
                    "report.pdf",
                    {},
                    "report.pdf"},
        SuccessCase{"OneShotChaChaArgon2",
                    Layout::OneShot,
                    Cipher::ChaCha20Poly1305,
                    Kdf::Argon2id,
                    5000,
                    "report.pdf",
                    {},
                    "report.pdf"},
        SuccessCase{"StreamingAes",
                    Layout::Streaming,
                    Cipher::AesGcm,
                    Kdf::Pbkdf2,
                    kThreeChunks,
                    "movie.mkv",
                    {},
                    "movie.mkv"},
        SuccessCase{"StreamingChaCha",
                    Layout::Streaming,
                    Cipher::ChaCha20Poly1305,
                    Kdf::Pbkdf2,
                    kThreeChunks,
                    "movie.mkv",
                    {},
                    "movie.mkv"},
        SuccessCase{"EmptyOneShot",
                    Layout::OneShot,
                    Cipher::AesGcm,
                    Kdf::Pbkdf2,
                    0,
                    "empty.txt",
                    {},
                    "empty.txt"},
        SuccessCase{"EmptyStreaming",
                    Layout::Streaming,
                    Cipher::AesGcm,
                    Kdf::Pbkdf2,
                    0,
                    "empty.txt",
                    {},
                    "empty.txt"},
        // streamingMode true without chunkTags: decrypted one-shot from `content`.
        SuccessCase{"StreamingModeWithoutTags",
                    Layout::OneShot,
                    Cipher::AesGcm,
                    Kdf::Pbkdf2,
                    5000,
                    "report.pdf",
                    {},
                    "report.pdf",
                    "doc.cry",
                    R"("encryptionMode")",
                    R"("streamingMode":true,"encryptionMode")"},
        SuccessCase{"Zip",
                    Layout::OneShot,
                    Cipher::AesGcm,
                    Kdf::Pbkdf2,
                    5000,
                    "report.pdf",
                    {},
                    "report.pdf",
                    "doc.zip"},
        SuccessCase{"ZipInUpperCase",
                    Layout::Streaming,
                    Cipher::AesGcm,
                    Kdf::Pbkdf2,
                    5000,
                    "report.pdf",
                    {},
                    "report.pdf",
                    "DOC.ZIP"},
        SuccessCase{"Taken",
                    Layout::OneShot,
                    Cipher::AesGcm,
                    Kdf::Pbkdf2,
                    10,
                    "report.pdf",
                    {"report.pdf"},
                    "report-1.pdf"},
        SuccessCase{"TakenTwice",
                    Layout::Streaming,
                    Cipher::AesGcm,
                    Kdf::Pbkdf2,
                    10,
                    "report.pdf",
                    {"report.pdf", "report-1.pdf"},
                    "report-2.pdf"},
        SuccessCase{"NumberBeforeLastExtension",
                    Layout::OneShot,
                    Cipher::AesGcm,
                    Kdf::Pbkdf2,
                    10,
                    "archive.tar.gz",
                    {"archive.tar.gz"},
                    "archive.tar-1.gz"},
        SuccessCase{"NoExtension",
                    Layout::OneShot,
                    Cipher::AesGcm,
                    Kdf::Pbkdf2,
                    10,
                    "README",
                    {"README"},
                    "README-1"},
        SuccessCase{"HiddenName",
                    Layout::OneShot,
                    Cipher::AesGcm,
                    Kdf::Pbkdf2,
                    10,
                    ".profile",
                    {".profile"},
                    ".profile-1"},
        SuccessCase{"LetterCaseKept",
                    Layout::OneShot,
                    Cipher::AesGcm,
                    Kdf::Pbkdf2,
                    10,
                    "Photo.JPG",
                    {"Photo.JPG"},
                    "Photo-1.JPG"},
        SuccessCase{"FirstGapIsTaken",
                    Layout::OneShot,
                    Cipher::AesGcm,
                    Kdf::Pbkdf2,
                    10,
                    "a.txt",
                    {"a.txt", "a-1.txt", "a-3.txt"},
                    "a-2.txt"},
        SuccessCase{"ClimbingOut",
                    Layout::OneShot,
                    Cipher::AesGcm,
                    Kdf::Pbkdf2,
                    10,
                    "../../evil.exe",
                    {},
                    "evil.exe"},
        SuccessCase{"AbsoluteName",
                    Layout::OneShot,
                    Cipher::AesGcm,
                    Kdf::Pbkdf2,
                    10,
                    "/etc/cron.d/evil.exe",
                    {},
                    "evil.exe"},
        SuccessCase{"WindowsPath",
                    Layout::OneShot,
                    Cipher::AesGcm,
                    Kdf::Pbkdf2,
                    10,
                    "C:\\Users\\x\\..\\evil.exe",
                    {},
                    "evil.exe"},
        SuccessCase{"DriveOnly",
                    Layout::OneShot,
                    Cipher::AesGcm,
                    Kdf::Pbkdf2,
                    10,
                    "D:evil.exe",
                    {},
                    "evil.exe"},
        SuccessCase{"EmptyName", Layout::OneShot, Cipher::AesGcm, Kdf::Pbkdf2, 10, "", {}, "file"},
        SuccessCase{"DotDotName",
                    Layout::OneShot,
                    Cipher::AesGcm,
                    Kdf::Pbkdf2,
                    10,
                    "a/..",
                    {"file"},
                    "file-1"}),
    [](const auto& info) { return info.param.label; });

// File systems unlike the test machine's, played by the fault shim linked into this test:
// without unnamed files (vfat, exfat, NFS, SMB), and refusing to sync a folder once the output
// has its name. Each call answers success, and the folder holds the input and a whole output.
struct FileSystemCase {
  const char* label;
  // Comma-separated fault names, put in VELTRANE_TEST_FAULTS for the duration of the one call.
  const char* faults;
  Layout layout;
};

void PrintTo(const FileSystemCase& c, std::ostream* out) {
  *out << c.label;
}

class DecryptOnOtherFileSystems : public DecryptFile,
                                  public testing::WithParamInterface<FileSystemCase> {};

TEST_P(DecryptOnOtherFileSystems, WritesTheWholeOutputAndNothingElse) {
  DocumentRecipe recipe;
  recipe.layout = GetParam().layout;
  recipe.file_name = "report.pdf";
  const Bytes plaintext = plaintext_of_size(kThreeChunks);
  const std::string path = put("doc.cry", testkit::make_document(recipe, plaintext));

  ::setenv("VELTRANE_TEST_FAULTS", GetParam().faults, 1);
  // The call runs inline on this thread, so the variable set just before covers only it and is
  // removed right after.
  const json result = decrypt(path);
  ::unsetenv("VELTRANE_TEST_FAULTS");
  EXPECT_EQ(result["success"], true) << result.dump();
  EXPECT_EQ(testkit::read_file(folder() / "report.pdf"), as_text(plaintext));
  // Exactly two names: a fallback route must leave no temporary file beside the output.
  EXPECT_EQ(listing(folder()), (std::vector<std::string>{"doc.cry", "report.pdf"}));
}

// BothStreaming combines the two faults in one variable.
INSTANTIATE_TEST_SUITE_P(
    Faults, DecryptOnOtherFileSystems,
    testing::Values(
        FileSystemCase{"FolderSyncOneShot", "folder-sync", Layout::OneShot},
        FileSystemCase{"FolderSyncStreaming", "folder-sync", Layout::Streaming},
        FileSystemCase{"NoUnnamedFilesOneShot", "no-unnamed-files", Layout::OneShot},
        FileSystemCase{"NoUnnamedFilesStreaming", "no-unnamed-files", Layout::Streaming},
        FileSystemCase{"BothStreaming", "no-unnamed-files,folder-sync", Layout::Streaming}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(DecryptFile, ALinkThatLeadsNowhereIsATakenName) {
  const std::string path = put("doc.cry", one_shot_document(testkit::bytes_of("secret")));
  const fs::path outside = dir_ / "outside.pdf";
  // A dangling link named report.pdf: a check that follows links would see no file there and write
  // through it to dir_/outside.pdf.
  fs::create_symlink(outside, folder() / "report.pdf");
  const json result = decrypt(path);
  // The link counts as a taken name, so the output becomes report-1.pdf.
  EXPECT_EQ(result["output_path"], (folder() / "report-1.pdf").string());
  EXPECT_FALSE(fs::exists(outside)) << "the plaintext went through the link";
}

// From the parsed arguments to the key derivation the password stays in wiped memory: no
// block given back on the way, the arguments object's own included, holds it (see
// freed_memory_watch.hpp). The JSON reader's raw copy of the token it reads is out of reach.
TEST_F(DecryptFile, ThePasswordLeavesNoCopyBehind) {
  namespace shell = veltrane::gui::shell;
  // Each repeat adds 29 characters: ten give 290, still below 300, so the loop stops at eleven,
  // 319 characters.
  std::string password;
  while (password.size() < 300) password += "correct-horse-battery-staple-";
  DocumentRecipe recipe;
  recipe.password = password;
  const std::string path =
      put("doc.cry", testkit::make_document(recipe, testkit::bytes_of("in confidence")));
  // Parsing happens before the watch starts, so the reader's copies and the dumped JSON text,
  // freed at the end of this statement, are not counted.
  auto arguments = shell::parse_arguments(
      "decrypt_file", json({{"filePath", path}, {"password", password}}).dump());
  ASSERT_TRUE(arguments);

  // Watches for the first 24 bytes and counts only frees from here on.
  const testkit::FreedMemoryWatch watch(std::string_view(password).substr(0, 24));
  guitest::Reply reply{false, "no reply"};
  // Called directly instead of through dispatch because the arguments are already parsed; the task
  // runs inline, so every free on the way happens before the count below.
  ASSERT_TRUE(shell::run_app_command(
      veltrane::gui::application_commands(), "decrypt_file", std::move(*arguments),
      [&](guitest::Reply answer) { reply = std::move(answer); }, guitest::run_inline));
  EXPECT_EQ(guitest::resolved(reply)["success"], true) << reply.text;
  EXPECT_EQ(watch.blocks_holding_secret(), 0u);
}

// With outputPath absent and with it null, the output goes beside the input: the first call takes
// report.pdf, so the second, finding it taken, takes report-1.pdf.
TEST_F(DecryptFile, OutputPathNullAndAbsentAreTheSame) {
  const std::string path = put("doc.cry", one_shot_document(testkit::bytes_of("secret")));
  const auto absent = guitest::resolved(
      guitest::call("decrypt_file", {{"filePath", path}, {"password", kPassword}}));
  const auto null = decrypt(path, kPassword, nullptr);
  EXPECT_EQ(absent["output_path"], (folder() / "report.pdf").string());
  EXPECT_EQ(null["output_path"], (folder() / "report-1.pdf").string());
}

// A chosen path outside the input's folder is used as given the first time; once it exists, the
// second call numbers it like any other, giving chosen-1.bin.
TEST_F(DecryptFile, AGivenOutputPathIsUsedAndNumberedLikeAnyOther) {
  const std::string path = put("doc.cry", one_shot_document(testkit::bytes_of("secret")));
  const fs::path wanted = dir_ / "chosen.bin";
  EXPECT_EQ(decrypt(path, kPassword, wanted.string())["output_path"], wanted.string());
  EXPECT_EQ(decrypt(path, kPassword, wanted.string())["output_path"],
            (dir_ / "chosen-1.bin").string());
  EXPECT_EQ(testkit::read_file(dir_ / "chosen-1.bin"), "secret");
}

// A bare file name has no folder part, so the output's folder is ".", and the reply gives
// ./report.pdf.
TEST_F(DecryptFile, AnInputWithoutFolderWritesIntoTheWorkingFolder) {
  put("doc.cry", one_shot_document(testkit::bytes_of("secret")));
  const fs::path previous = fs::current_path();
  // The working folder belongs to the whole process, so it is put back straight after the call.
  fs::current_path(folder());
  const json result = decrypt("doc.cry");
  fs::current_path(previous);
  EXPECT_EQ(result["output_path"], "./report.pdf");
  EXPECT_EQ(testkit::read_file(folder() / "report.pdf"), "secret");
}

// A folder whose name is not UTF-8 reaches the page in the escaped form of platform/path_text;
// both commands take that form back to the folder, and the output's path comes back in it.
TEST_F(DecryptFile, AFolderNamedOutsideUtf8TravelsInItsEscapedForm) {
  const std::string document = one_shot_document(testkit::bytes_of("secret"));
  // Each input gets its own folder, dir_/<input>/caf\xE9, so the two runs' report.pdf outputs do
  // not collide.
  for (const std::string input : {"doc.cry", "doc.zip"}) {
    // The lone 0xE9 byte at the end is not valid UTF-8, which forces the escaped form.
    const fs::path folder = dir_ / input / "caf\xE9";
    fs::create_directories(folder);
    testkit::write_file(folder / input,
                        input.ends_with(".zip")
                            ? ziptest::build_zip({ziptest::stored_entry("doc.cry", document)})
                            : document);
    const std::string text = veltrane::platform::path_to_text((folder / input).string());
    // Makes sure the escape changed the text; with an unchanged path the test would only repeat
    // the plain case.
    ASSERT_NE(text, (folder / input).string());

    // get_file_info must accept the escaped form as well.
    EXPECT_TRUE(guitest::call("get_file_info", {{"filePath", text}}).resolved) << input;
    const json result = decrypt(text);
    EXPECT_EQ(result["success"], true) << input;
    // The returned path is escaped the same way, so it is compared with path_to_text of the real
    // output.
    EXPECT_EQ(result["output_path"],
              veltrane::platform::path_to_text((folder / "report.pdf").string()));
    EXPECT_EQ(testkit::read_file(folder / "report.pdf"), "secret") << input;
  }
}

TEST_F(DecryptFile, TheOutputGetsTheUsualPermissionsOfANewFile) {
  const std::string path = put("doc.cry", one_shot_document(testkit::bytes_of("secret")));
  // 0666 & ~027 = 0640, the mode checked below; umask is process-wide, so it is put back right
  // after the call.
  const mode_t previous = ::umask(027);
  decrypt(path);
  ::umask(previous);
  struct stat metadata {};
  ASSERT_EQ(::stat((folder() / "report.pdf").c_str(), &metadata), 0);
  EXPECT_EQ(metadata.st_mode & 0777, 0640u);
}

// Both calls pick the same free name before either has written; the second to finish must
// take the next one instead of replacing the first's file.
TEST_F(DecryptFile, TwoCallsAtOnceForOneNameEndInTwoWholeFiles) {
  DocumentRecipe recipe;
  recipe.layout = Layout::Streaming;
  // Eight mebibytes of streaming plaintext, to keep each call writing for a while so the four are
  // likely to overlap.
  const Bytes plaintext = plaintext_of_size(8 * 1'048'576);
  const std::string path = put("doc.cry", testkit::make_document(recipe, plaintext));

  std::vector<std::thread> workers;
  // Sized before any thread starts: each task writes only its own element, and the vector never
  // reallocates under them.
  std::vector<guitest::Reply> replies(4);
  for (std::size_t i = 0; i < replies.size(); ++i) {
    // The runner starts a thread per task; dispatch is called from this thread only, so workers
    // grows without a lock and is complete before the joins begin.
    ASSERT_TRUE(guitest::dispatch(
        "decrypt_file", json({{"filePath", path}, {"password", kPassword}}).dump(),
        [&replies, i](guitest::Reply reply) { replies[i] = std::move(reply); },
        [&](std::function<void()> task) { workers.emplace_back(std::move(task)); }));
  }
  // Joining before reading the replies orders each thread's writes before the checks.
  for (auto& worker : workers) worker.join();

  std::set<std::string> outputs;
  for (const auto& reply : replies) {
    const json result = guitest::resolved(reply);
    ASSERT_EQ(result["success"], true) << reply.text;
    outputs.insert(result["output_path"].get<std::string>());
  }
  // Four distinct paths, so no call replaced another's file.
  EXPECT_EQ(outputs.size(), replies.size());
  for (const std::string& output : outputs) {
    EXPECT_EQ(testkit::read_file(output), as_text(plaintext)) << output;
  }
  // The input plus four outputs, with no temporary file left.
  EXPECT_EQ(listing(folder()).size(), replies.size() + 1);
}

// Whether process `pid` holds a file open in `folder` other than `input`: the output in
// progress.
bool writes_into(pid_t pid, const fs::path& folder, const fs::path& input) {
  // A process already gone leaves the iterator empty through `gone` instead of throwing; a link
  // that cannot be read sets `gone` and is skipped, and the next successful read clears it.
  std::error_code gone;
  for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", gone)) {
    const fs::path target = fs::read_symlink(entry.path(), gone);
    // The trailing slash stops a sibling folder whose name only starts with the same text from
    // matching.
    if (!gone && target.string().starts_with(folder.string() + "/") && target != input) {
      return true;
    }
  }
  return false;
}

// Closing the window ends the process wherever a call stands; SIGKILL is the hardest form.
TEST_F(DecryptFile, AProcessEndedMidwayLeavesNoFileBehind) {
  DocumentRecipe recipe;
  recipe.layout = Layout::Streaming;
  const fs::path input = put("doc.cry", "");
  // put creates the folder and an empty file, which write_streaming_document then fills with a 256
  // MiB streaming document so the decryption runs long enough to be caught mid-write.
  testkit::write_streaming_document(input, recipe, 256 * 1'048'576, testkit::pattern_fill);

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child calls the command directly, without the JSON layer, and _exit ends it without
    // destructors or atexit handlers.
    veltrane::gui::decrypt_file(input.string(), std::string(kPassword), {});
    ::_exit(0);
  }
  // Until the output is seen in progress, or the call has ended, or a minute has gone by.
  int status = 0;
  bool ended = false;
  bool writing = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Order matters: once writing is seen, && stops before waitpid, so ended stays false and the
  // child is reaped below.
  while (!(writing = writes_into(child, folder(), input)) &&
         !(ended = ::waitpid(child, &status, WNOHANG) == child) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ::kill(child, SIGKILL);
  // If the loop already reaped the child, status holds how it ended, and it is not waited for
  // again.
  if (!ended) ::waitpid(child, &status, 0);
  // If the output was never seen open, the test cannot show that the kill landed mid-write, so it
  // stops here.
  ASSERT_TRUE(writing) << (ended ? "the call ended" : "a minute went by")
                       << " before it was seen writing";
  // The child died from the signal, not by finishing the call.
  EXPECT_TRUE(WIFSIGNALED(status));
  // Killed mid-write, the output must not show up in the folder, not even in part.
  EXPECT_EQ(listing(folder()), std::vector<std::string>{"doc.cry"});
}

}  // namespace
