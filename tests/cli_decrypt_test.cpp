// The decrypt command through the executable: success on every path, each failure message,
// output naming and the overwrite guard.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

#include "cli_sandbox.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;
using testkit::Cipher;
using testkit::CliSandbox;
using testkit::DocumentRecipe;
using testkit::Kdf;
using testkit::Layout;

constexpr std::string_view kPassword = "correct horse";  // the encryptor's default
constexpr std::size_t kThreshold = 3'145'728;

ostrak::Bytes pattern(std::size_t size) {
  ostrak::Bytes bytes(size);
  testkit::pattern_fill(0, bytes);
  return bytes;
}

std::string as_text(const ostrak::Bytes& bytes) {
  return {bytes.begin(), bytes.end()};
}

const ostrak::Bytes& small_plaintext() {
  static const ostrak::Bytes bytes = testkit::bytes_of("The quarterly figures, in confidence.\n");
  return bytes;
}

// One PBKDF2 + AES-GCM document of the small plaintext, made once and edited per case.
const std::string& reference_document() {
  static const std::string document = testkit::make_document(DocumentRecipe{}, small_plaintext());
  return document;
}

std::string edited(const std::string& document, const std::function<void(ordered_json&)>& edit) {
  ordered_json json = ordered_json::parse(document);
  edit(json);
  return json.dump();
}

std::vector<std::string> decrypt_args(const std::string& input, std::vector<std::string> extra = {
                                                                    "-p", std::string(kPassword)}) {
  std::vector<std::string> args = {"decrypt", "-i", input};
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

struct MatrixCase {
  Kdf kdf;
  Cipher cipher;
  Layout layout;
  bool zipped;
};

std::vector<MatrixCase> every_method_and_layout() {
  std::vector<MatrixCase> cases;
  for (const Kdf kdf : {Kdf::Pbkdf2, Kdf::Argon2id}) {
    for (const Cipher cipher : {Cipher::AesGcm, Cipher::ChaCha20Poly1305}) {
      cases.push_back({kdf, cipher, Layout::OneShot, false});
      cases.push_back({kdf, cipher, Layout::Chunked, false});
      cases.push_back({kdf, cipher, Layout::OneShot, true});
    }
  }
  return cases;
}

std::string matrix_case_name(const testing::TestParamInfo<MatrixCase>& info) {
  const MatrixCase& c = info.param;
  return std::string(c.kdf == Kdf::Pbkdf2 ? "Pbkdf2" : "Argon2id") +
         (c.cipher == Cipher::AesGcm ? "AesGcm" : "ChaCha20Poly1305") +
         (c.layout == Layout::Chunked ? "Chunked" : "OneShot") + (c.zipped ? "Zipped" : "");
}

void PrintTo(const MatrixCase& c, std::ostream* out) {
  *out << matrix_case_name(testing::TestParamInfo<MatrixCase>(c, 0));
}

class DecryptsEveryMethodAndLayout : public testing::TestWithParam<MatrixCase> {};

TEST_P(DecryptsEveryMethodAndLayout, WritesThePlaintext) {
  const MatrixCase& c = GetParam();
  // One-shot at exactly the threshold, chunked one byte above it.
  const ostrak::Bytes plaintext =
      c.zipped ? small_plaintext()
               : pattern(c.layout == Layout::Chunked ? kThreshold + 1 : kThreshold);
  DocumentRecipe recipe;
  recipe.kdf = c.kdf;
  recipe.cipher = c.cipher;
  recipe.layout = c.layout;
  recipe.chunk_size = 1'048'576;
  const std::string document = testkit::make_document(recipe, plaintext);

  const CliSandbox box;
  const std::string input =
      c.zipped ? box.put_zip("doc.zip", {{"doc.cry", document}}) : box.put("doc.cry", document);
  const auto result = box.run(decrypt_args(input, {"-p", std::string(kPassword), "-v"}));
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(result.out.ends_with("Successfully decrypted to: report.pdf\n"));
  const auto lines = testkit::lines_of(result.out);
  const std::string mode =
      c.layout == Layout::Chunked ? "  Mode: Streaming (file > 3MB)" : "  Mode: Standard";
  EXPECT_NE(std::ranges::find(lines, mode), lines.end()) << result.out;
  EXPECT_TRUE(testkit::read_file(box.work() / "report.pdf") == as_text(plaintext));
}

INSTANTIATE_TEST_SUITE_P(CliDecrypt, DecryptsEveryMethodAndLayout,
                         testing::ValuesIn(every_method_and_layout()), matrix_case_name);

TEST(CliDecrypt, VerboseLinesComeInOrder) {
  const CliSandbox box;
  box.put_zip("doc.zip", {{"doc.cry", reference_document()}});
  const auto result =
      box.run(decrypt_args("doc.zip", {"--verbose", "--password", "correct horse"}));
  ASSERT_EQ(result.status, 0) << result.err;
  const auto lines = testkit::lines_of(result.out);
  ASSERT_EQ(lines.size(), 16u) << result.out;
  const std::string extracted = lines[2].substr(std::string_view("Extracted to: ").size());
  EXPECT_TRUE(fs::path(extracted).parent_path().parent_path() == box.temp()) << extracted;
  EXPECT_TRUE(fs::exists(extracted));  // the extraction stays behind
  const std::string size = std::to_string(small_plaintext().size());
  const std::vector<std::string> expected = {
      "Detected ZIP archive, validating...",
      "Extracting .cry file from ZIP...",
      "Extracted to: " + extracted,
      "Reading file: " + extracted,
      "  Version: 3.1.0",
      "  Algorithm: AES-GCM_AAD_256",
      "  Mode: PASSWORD",
      "  Output: report.pdf",
      "Deriving encryption key...",
      "  KDF: PBKDF2",
      "Decrypting...",
      "  Encrypted size: " + size + " bytes",
      "  Mode: Standard",
      "  Algorithm: AES-GCM_AAD_256",
      "  Decrypted size: " + size + " bytes",
      "Successfully decrypted to: report.pdf",
  };
  EXPECT_EQ(lines, expected);
}

struct FailureCase {
  std::string name;
  std::function<void(ordered_json&)> edit;
  std::string error;
};

std::string large_content() {
  return testkit::base64_encode(ostrak::Bytes(kThreshold + 1, 1));
}

TEST(CliDecrypt, EachFailureHasItsMessage) {
  const std::vector<FailureCase> cases = {
      {"no salt, certificate mode",
       [](ordered_json& d) {
         d.erase("salt");
         d["encryptionMode"] = "CERTIFICATE";
       },
       "Missing salt in .cry file"},
      {"salt not Base64", [](ordered_json& d) { d["salt"] = "abc"; }, "Invalid salt (Base64)"},
      {"no pbkdf", [](ordered_json& d) { d.erase("pbkdf"); }, "Missing PBKDF config in .cry file"},
      {"KDF name in other letter case",
       [](ordered_json& d) { d["pbkdf"]["algorithm"] = "argon2id"; }, "Unsupported KDF: argon2id"},
      {"short salt, PBKDF2", [](ordered_json& d) { d["salt"] = "AAAAAAAAAAA="; },
       "PBKDF2 error: KeyDerivation"},
      {"short salt, Argon2id",
       [](ordered_json& d) {
         d["salt"] = "AAAAAAAAAAA=";
         d["pbkdf"]["algorithm"] = "ARGON2id";
       },
       "Argon2id error: KeyDerivation"},
      {"content not Base64", [](ordered_json& d) { d["content"] = "****"; },
       "Failed to decode encrypted content (Base64)"},
      {"unknown cipher", [](ordered_json& d) { d["cipherAlgo"] = "AES-256-GCM"; },
       "Unsupported algorithm: AES-256-GCM"},
      {"bad content and unknown cipher: content first",
       [](ordered_json& d) {
         d["content"] = "****";
         d["cipherAlgo"] = "AES-256-GCM";
       },
       "Failed to decode encrypted content (Base64)"},
      {"chunked without tags, unknown cipher",
       [](ordered_json& d) {
         d["content"] = large_content();
         d["chunkSize"] = 1024;
         d["cipherAlgo"] = "none";
       },
       "Missing chunk_tags for streaming mode"},
      {"chunked without size",
       [](ordered_json& d) {
         d["content"] = large_content();
         d["chunkTags"] = ordered_json::array();
       },
       "Missing chunk_size for streaming mode"},
      {"chunked, unknown cipher",
       [](ordered_json& d) {
         d["content"] = large_content();
         d["chunkTags"] = ordered_json::array();
         d["chunkSize"] = 1024;
         d["cipherAlgo"] = "none";
       },
       "Unsupported algorithm: none"},
      {"chunked, chunk size 0",
       [](ordered_json& d) {
         d["content"] = large_content();
         d["chunkTags"] = {"AAAAAAAAAAAAAAAAAAAAAA=="};
         d["chunkSize"] = 0;
       },
       "AES-GCM decryption error: InvalidEncryptedFileFormat"},
      {"wrong tag, AES-GCM", [](ordered_json& d) { d["keyTag"] = "AAAAAAAAAAAAAAAAAAAAAA=="; },
       "AES-GCM decryption error: InvalidPassword"},
      {"nonce not Base64", [](ordered_json& d) { d["keyNonce"] = "?"; },
       "AES-GCM decryption error: Base64Decoding"},
  };
  const CliSandbox box;
  for (const auto& c : cases) {
    box.put("doc.cry", edited(reference_document(), c.edit));
    const auto result = box.run(decrypt_args("doc.cry"));
    EXPECT_EQ(result.status, 1) << c.name;
    EXPECT_EQ(result.err, "Error: " + c.error + "\n") << c.name;
    EXPECT_EQ(result.out, "") << c.name;
    EXPECT_FALSE(fs::exists(box.work() / "report.pdf")) << c.name;
  }
}

TEST(CliDecrypt, WrongPasswordNamesTheCipher) {
  DocumentRecipe chacha;
  chacha.cipher = Cipher::ChaCha20Poly1305;
  const CliSandbox box;
  box.put("aes.cry", reference_document());
  box.put("chacha.cry", testkit::make_document(chacha, small_plaintext()));
  EXPECT_EQ(box.run(decrypt_args("aes.cry", {"-p", "wrong"})).err,
            "Error: AES-GCM decryption error: InvalidPassword\n");
  EXPECT_EQ(box.run(decrypt_args("chacha.cry", {"-p", "wrong"})).err,
            "Error: ChaCha20 decryption error: InvalidPassword\n");
  EXPECT_TRUE(box.work_listing() == (std::vector<std::string>{"aes.cry", "chacha.cry"}));
}

TEST(CliDecrypt, EdgeDocumentsThatDecrypt) {
  DocumentRecipe empty_password;
  empty_password.password = "";
  DocumentRecipe one_chunk;  // a negative chunk size makes one chunk of the whole content
  one_chunk.layout = Layout::Chunked;
  one_chunk.chunk_size = 0x7fffffff;
  const ostrak::Bytes large = pattern(kThreshold + 5);
  const std::string negative_chunk = edited(testkit::make_document(one_chunk, large),
                                            [](ordered_json& d) { d["chunkSize"] = -1; });

  struct EdgeCase {
    std::string name;
    std::string document;
    std::vector<std::string> extra;
    ostrak::Bytes plaintext;
  };
  const std::vector<EdgeCase> cases = {
      {"empty content", testkit::make_document(DocumentRecipe{}, {}), {"-p", "correct horse"}, {}},
      {"empty password",
       testkit::make_document(empty_password, small_plaintext()),
       {"-p", ""},
       small_plaintext()},
      {"negative chunk size", negative_chunk, {"-p", "correct horse"}, large},
      {"streaming flag and bytes after the JSON",
       edited(reference_document(), [](ordered_json& d) { d["streamingMode"] = true; }) +
           std::string("\x00\x01trailing ciphertext", 21),
       {"-p", "correct horse"},
       small_plaintext()},
  };
  for (const auto& c : cases) {
    const CliSandbox box;
    box.put("doc.cry", c.document);
    const auto result = box.run(decrypt_args("doc.cry", c.extra));
    EXPECT_EQ(result.status, 0) << c.name << ": " << result.err;
    EXPECT_EQ(result.out, "Successfully decrypted to: report.pdf\n") << c.name;
    EXPECT_TRUE(testkit::read_file(box.work() / "report.pdf") == as_text(c.plaintext)) << c.name;
  }
}

TEST(CliDecrypt, OutputNameIsTheLastPartOfFileName) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"dir\\sub\\report.pdf", "report.pdf"},
      {"../report.pdf", "report.pdf"},
      {"/abs/path/report.pdf", "report.pdf"},
      {"C:report.pdf", "report.pdf"},
      {"C:\\Users\\a\\report.pdf", "report.pdf"},
      {"d:", ""},
      {"r\u00e9sum\u00e9 2024.pdf", "r\u00e9sum\u00e9 2024.pdf"},
      {"1:x.pdf", "1:x.pdf"},
      {"", ""},
      {"folder/", ""},
      {std::string(251, 'n') + ".pdf", std::string(251, 'n') + ".pdf"},  // the longest name
  };
  for (const auto& [file_name, output] : cases) {
    const CliSandbox box;
    box.put("doc.cry",
            edited(reference_document(), [&](ordered_json& d) { d["fileName"] = file_name; }));
    const auto result = box.run(decrypt_args("doc.cry"));
    if (output.empty()) {  // prompts, derives and decrypts, then cannot write
      EXPECT_EQ(result.status, 1) << file_name;
      EXPECT_EQ(result.err, "Error: Failed to write file: \n") << file_name;
      EXPECT_EQ(box.work_listing(), std::vector<std::string>{"doc.cry"}) << file_name;
      continue;
    }
    EXPECT_EQ(result.status, 0) << file_name << ": " << result.err;
    EXPECT_EQ(result.out, "Successfully decrypted to: " + output + "\n");
    EXPECT_TRUE(testkit::read_file(box.work() / output) == as_text(small_plaintext()));
    EXPECT_EQ(box.work_listing().size(), 2u) << file_name;  // nothing outside the work folder
  }
}

TEST(CliDecrypt, ExplicitOutputIgnoresFileName) {
  const CliSandbox box;
  box.put("doc.cry", edited(reference_document(), [](ordered_json& d) { d["fileName"] = ""; }));
  fs::create_directory(box.work() / "out");
  const auto result =
      box.run(decrypt_args("doc.cry", {"-o", "out/plain.txt", "-p", "correct horse"}));
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "Successfully decrypted to: out/plain.txt\n");
  EXPECT_TRUE(testkit::read_file(box.work() / "out/plain.txt") == as_text(small_plaintext()));
  EXPECT_EQ(box.work_listing(), (std::vector<std::string>{"doc.cry", "out"}));
}

TEST(CliDecrypt, NoTerminalAndNoPasswordFailsAfterThePrompt) {
  const CliSandbox box;
  box.put("doc.cry", reference_document());
  const auto result = box.run(decrypt_args("doc.cry", {}));
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "Enter password: ");
  EXPECT_EQ(result.err, "Error: Failed to read password\n");
}

TEST(CliDecrypt, ExistingOutputIsRefusedBeforeAnyPrompt) {
  const CliSandbox box;
  box.put("doc.cry", reference_document());
  box.put("report.pdf", "keep me");
  fs::create_directory(box.work() / "folder");
  fs::create_symlink("report.pdf", box.work() / "link");

  for (const std::string output : {"", "folder", "link", "."}) {
    std::vector<std::string> extra;  // no password: a prompt would show on standard output
    if (!output.empty()) extra = {"-o", output};
    const auto result = box.run(decrypt_args("doc.cry", extra));
    const std::string shown = output.empty() ? "report.pdf" : output;
    EXPECT_EQ(result.status, 1) << output;
    EXPECT_EQ(result.out, "") << output;
    EXPECT_EQ(result.err,
              "Error: Output file '" + shown + "' already exists. Use --force to overwrite.\n");
  }
  EXPECT_EQ(testkit::read_file(box.work() / "report.pdf"), "keep me");
}

TEST(CliDecrypt, ForceReplacesAFileButCannotWriteOverAFolder) {
  const CliSandbox box;
  box.put("doc.cry", reference_document());
  box.put("report.pdf", "old contents");
  fs::create_directory(box.work() / "folder");

  const auto replaced = box.run(decrypt_args("doc.cry", {"-f", "-p", "correct horse"}));
  EXPECT_EQ(replaced.status, 0) << replaced.err;
  EXPECT_TRUE(testkit::read_file(box.work() / "report.pdf") == as_text(small_plaintext()));

  const auto over_folder =
      box.run(decrypt_args("doc.cry", {"-f", "-o", "folder", "-p", "correct horse"}));
  EXPECT_EQ(over_folder.status, 1);
  EXPECT_EQ(over_folder.err, "Error: Failed to write file: folder\n");
  EXPECT_TRUE(fs::is_directory(box.work() / "folder"));

  const auto no_folder =
      box.run(decrypt_args("doc.cry", {"-o", "missing/out.txt", "-p", "correct horse"}));
  EXPECT_EQ(no_folder.err, "Error: Failed to write file: missing/out.txt\n");
  EXPECT_EQ(box.work_listing(), (std::vector<std::string>{"doc.cry", "folder", "report.pdf"}));
}

// Runs the executable under a file-size limit (as `ulimit -f` sets it, with SIGXFSZ at its
// default), so that writing the output fails part-way.
testkit::ProcessResult run_with_file_size_limit(const CliSandbox& box,
                                                const std::vector<std::string>& args,
                                                rlim_t limit) {
  testkit::ProcessOptions options;
  options.file_size_limit = limit;
  return box.run(args, options);
}

TEST(CliDecrypt, FailedWriteKeepsThePreviousFileWhole) {
  const CliSandbox box;
  const ostrak::Bytes plaintext = pattern(200'000);
  box.put("doc.cry", testkit::make_document(DocumentRecipe{}, plaintext));
  const std::string previous(100, 'p');
  box.put("report.pdf", previous);

  const auto result = run_with_file_size_limit(
      box, decrypt_args("doc.cry", {"--force", "-p", "correct horse"}), 100'000);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "Error: Failed to write file: report.pdf\n");
  EXPECT_EQ(testkit::read_file(box.work() / "report.pdf"), previous);
  EXPECT_EQ(box.work_listing(), (std::vector<std::string>{"doc.cry", "report.pdf"}));
}

// The executable, stopped while its output is pending: written whole in the work folder but
// not yet given its name. A library loaded into it stops it just before it names a file.
class StoppedBeforeNaming {
 public:
  StoppedBeforeNaming(const CliSandbox& box, const std::vector<std::string>& args) : box_(box) {
    pid_ = start(args);
    ::waitpid(pid_, &status_, WUNTRACED);
    running_ = WIFSTOPPED(status_);
  }
  ~StoppedBeforeNaming() {
    if (running_) finish(SIGKILL);
  }
  StoppedBeforeNaming(const StoppedBeforeNaming&) = delete;
  StoppedBeforeNaming& operator=(const StoppedBeforeNaming&) = delete;

  // Whether the program stopped, rather than ending without naming a file.
  bool stopped() const { return running_; }

  // The pending output as the program holds it open (through /proc, as it may have no name).
  std::optional<fs::path> pending() const {
    std::error_code gone;
    const std::string folder = box_.work().string() + "/";
    for (const auto& entry : fs::directory_iterator(fd_folder(), gone)) {
      const fs::path target = fs::read_symlink(entry.path(), gone);
      if (gone || !target.string().starts_with(folder)) continue;
      const std::string name = target.string().substr(folder.size());
      // An unnamed file shows as "#inode (deleted)"; the fallback's name is hidden.
      if (name.ends_with(" (deleted)") || name.starts_with('.')) return entry.path();
    }
    return std::nullopt;
  }

  // Sends the signal (none for 0), lets the program go on, and returns its wait status.
  int finish(int signal_number = 0) {
    if (!running_) return status_;
    if (signal_number != 0) ::kill(pid_, signal_number);
    ::kill(pid_, SIGCONT);
    ::waitpid(pid_, &status_, 0);
    running_ = false;
    return status_;
  }

 private:
  fs::path fd_folder() const { return fs::path("/proc") / std::to_string(pid_) / "fd"; }

  pid_t start(const std::vector<std::string>& args) const {
    const testkit::CommandLine command(testkit::program_path(), args);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::setsid();
      ::umask(022);
      const int null_fd = ::open("/dev/null", O_RDWR);
      for (const int fd : {0, 1, 2}) ::dup2(null_fd, fd);
      if (::chdir(box_.work().c_str()) != 0) ::_exit(127);
      ::setenv("TMPDIR", box_.temp().c_str(), 1);
      ::setenv("LD_PRELOAD", VELTRANE_STOP_BEFORE_NAMING, 1);
      // The sanitizers' runtime asks to be loaded first; here it comes second.
      ::setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 1);
      ::execv(command.program(), command.argv());
      ::_exit(127);
    }
    return pid;
  }

  const CliSandbox& box_;
  pid_t pid_ = -1;
  int status_ = 0;
  bool running_ = false;
};

// A chunked document, in chunks of 1 MiB.
std::string chunked_document(const ostrak::Bytes& plaintext) {
  DocumentRecipe recipe;
  recipe.layout = Layout::Chunked;
  recipe.chunk_size = 1'048'576;
  return testkit::make_document(recipe, plaintext);
}

// File systems unlike the test machine's, played by the fault shim: without unnamed files
// (vfat, exfat, NFS, SMB), and refusing to sync a folder once the output has its name. Each
// run succeeds with the whole output and nothing else.
TEST(CliDecrypt, OtherFileSystemsGetTheWholeOutputAndNothingElse) {
  for (const char* faults : {"folder-sync", "no-unnamed-files", "no-unnamed-files,folder-sync"}) {
    SCOPED_TRACE(faults);
    const CliSandbox box;
    box.put("doc.cry", reference_document());
    testkit::ProcessOptions options;
    options.env = {{"LD_PRELOAD", FAULT_SHIM},
                   {"VELTRANE_TEST_FAULTS", faults},
                   {"ASAN_OPTIONS", "verify_asan_link_order=0"}};
    const auto result = box.run(decrypt_args("doc.cry"), options);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "Successfully decrypted to: report.pdf\n");
    EXPECT_EQ(testkit::read_file(box.work() / "report.pdf"), as_text(small_plaintext()));
    EXPECT_EQ(box.work_listing(), (std::vector<std::string>{"doc.cry", "report.pdf"}));
  }
}

// Ctrl-C while the output is being written takes effect once it has its name: no temporary
// file stays behind, and the output is whole.
TEST(CliDecrypt, InterruptedWriteLeavesNoTemporaryFile) {
  const CliSandbox box;
  const ostrak::Bytes plaintext = pattern(3'400'000);
  box.put("doc.cry", chunked_document(plaintext));

  StoppedBeforeNaming run(box, decrypt_args("doc.cry"));
  ASSERT_TRUE(run.stopped()) << "the program ended without naming its output";
  ASSERT_TRUE(run.pending());
  const int status = run.finish(SIGINT);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT);
  EXPECT_EQ(box.work_listing(), (std::vector<std::string>{"doc.cry", "report.pdf"}));
  EXPECT_TRUE(testkit::read_file(box.work() / "report.pdf") == as_text(plaintext));
}

// A file that only its owner may read is replaced without the plaintext ever being readable
// by others on its way there.
TEST(CliDecrypt, ReplacementIsNeverMoreReadableThanThePreviousFile) {
  const CliSandbox box;
  const ostrak::Bytes plaintext = pattern(3'400'000);
  box.put("doc.cry", chunked_document(plaintext));
  constexpr auto kOwnerOnly = fs::perms::owner_read | fs::perms::owner_write;

  box.put("report.pdf", "owner only");
  ::chmod((box.work() / "report.pdf").c_str(), 0600);

  StoppedBeforeNaming run(box, decrypt_args("doc.cry", {"-f", "-p", std::string(kPassword)}));
  ASSERT_TRUE(run.stopped()) << "the program ended without naming its output";
  const auto pending = run.pending();
  ASSERT_TRUE(pending);
  EXPECT_EQ(fs::status(*pending).permissions(), kOwnerOnly);
  EXPECT_EQ(run.finish(), 0);
  EXPECT_EQ(fs::status(box.work() / "report.pdf").permissions(), kOwnerOnly);
  EXPECT_TRUE(testkit::read_file(box.work() / "report.pdf") == as_text(plaintext));
}

// Without --force, a file that appears under the output name after the guard (here during
// the key derivation) is kept, and the guard's message is given.
TEST(CliDecrypt, AnOutputThatAppearsDuringTheDerivationIsKept) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    const CliSandbox box;
    box.put("doc.cry", reference_document());
    // The document is read and closed before the guard, which comes just before the
    // derivation of a good part of a second.
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ::inotify_add_watch(watch, (box.work() / "doc.cry").c_str(), IN_CLOSE_NOWRITE);
    std::thread intruder([&] {
      pollfd closed{watch, POLLIN, 0};
      if (::poll(&closed, 1, 10'000) != 1) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      box.put("report.pdf", "theirs");
    });
    const auto result = box.run(decrypt_args("doc.cry", {"-v", "-p", std::string(kPassword)}));
    intruder.join();
    ::close(watch);
    if (result.out.find("  Output: report.pdf\n") == std::string::npos) continue;  // too early

    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "Error: Output file 'report.pdf' already exists. Use --force to overwrite.\n");
    EXPECT_EQ(testkit::read_file(box.work() / "report.pdf"), "theirs");
    EXPECT_EQ(box.work_listing(), (std::vector<std::string>{"doc.cry", "report.pdf"}));
    return;
  }
  FAIL() << "the output never appeared after the guard";
}

// A name part holding a NUL byte would write ".profile" while reporting another name: it
// fails as a write, and nothing is written.
TEST(CliDecrypt, ANameThatCannotNameAFileWritesNothing) {
  const CliSandbox box;
  using namespace std::string_literals;
  box.put("doc.cry", edited(reference_document(),
                            [](ordered_json& d) { d["fileName"] = "dir/.profile\0.txt"s; }));
  const auto result = box.run(decrypt_args("doc.cry"));
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "Error: Failed to write file: .profile\0.txt\n"s);
  EXPECT_EQ(box.work_listing(), std::vector<std::string>{"doc.cry"});
}

// A copy of the program beside the sandbox's work folder, for a run as another user: the
// build may lie where only its owner may enter (a home folder, a folder from mktemp -d).
std::string program_for_everyone(const CliSandbox& box) {
  const fs::path copy = box.work().parent_path() / "vizaraze-vizedo";
  fs::copy_file(testkit::program_path(), copy);
  fs::permissions(copy, fs::perms(0755));
  return copy.string();
}

// Where the folder takes no new file but the output may be written, --force writes it in
// place; a replaced file keeps its owner and group where the process may keep them.
TEST(CliDecrypt, ForceWritesInPlaceWhereTheFolderTakesNoNewFile) {
  const CliSandbox box;
  box.put("doc.cry", reference_document());
  box.put("report.pdf", "old contents");
  ::chmod((box.work() / "report.pdf").c_str(), 0666);
  ::chmod(box.work().parent_path().c_str(), 0711);  // reachable for the unprivileged user
  const std::string program = program_for_everyone(box);
  ::chmod(box.work().c_str(), 0555);

  testkit::ProcessOptions options;
  options.working_dir = box.work();
  options.unprivileged = true;
  const auto result = testkit::run_process(
      program, decrypt_args("doc.cry", {"-f", "-p", std::string(kPassword)}), options);
  ::chmod(box.work().c_str(), 0755);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(testkit::read_file(box.work() / "report.pdf") == as_text(small_plaintext()));
  EXPECT_EQ(fs::status(box.work() / "report.pdf").permissions(), fs::perms(0666));
  EXPECT_EQ(box.work_listing(), (std::vector<std::string>{"doc.cry", "report.pdf"}));
}

TEST(CliDecrypt, AReplacedFileKeepsItsOwnerAndGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser may give a file to another user";
  const CliSandbox box;
  box.put("doc.cry", reference_document());
  box.put("report.pdf", "someone else's");
  ASSERT_EQ(::chown((box.work() / "report.pdf").c_str(), 4321, 8765), 0);
  ::chmod((box.work() / "report.pdf").c_str(), 0640);

  const auto result = box.run(decrypt_args("doc.cry", {"-f", "-p", std::string(kPassword)}));
  EXPECT_EQ(result.status, 0) << result.err;
  struct stat status {};
  ASSERT_EQ(::stat((box.work() / "report.pdf").c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, 4321u);
  EXPECT_EQ(status.st_gid, 8765u);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_TRUE(testkit::read_file(box.work() / "report.pdf") == as_text(small_plaintext()));
}

TEST(CliDecrypt, OutputThroughLinksAndPipes) {
  const CliSandbox box;
  box.put("doc.cry", reference_document());
  box.put("target.txt", "old");
  ::chmod((box.work() / "target.txt").c_str(), 0600);
  fs::create_symlink("target.txt", box.work() / "link.txt");
  ASSERT_EQ(::mkfifo((box.work() / "pipe").c_str(), 0600), 0);

  const auto through_link =
      box.run(decrypt_args("doc.cry", {"-f", "-o", "link.txt", "-p", "correct horse"}));
  EXPECT_EQ(through_link.status, 0) << through_link.err;
  EXPECT_TRUE(fs::is_symlink(box.work() / "link.txt"));
  EXPECT_TRUE(testkit::read_file(box.work() / "target.txt") == as_text(small_plaintext()));
  EXPECT_EQ(fs::status(box.work() / "target.txt").permissions(),
            fs::perms::owner_read | fs::perms::owner_write);

  fs::create_symlink("made.txt", box.work() / "dangling.txt");
  const auto through_dangling =
      box.run(decrypt_args("doc.cry", {"-o", "dangling.txt", "-p", "correct horse"}));
  EXPECT_EQ(through_dangling.status, 0) << through_dangling.err;
  EXPECT_TRUE(fs::is_symlink(box.work() / "dangling.txt"));
  EXPECT_TRUE(testkit::read_file(box.work() / "made.txt") == as_text(small_plaintext()));

  fs::create_symlink("loop", box.work() / "loop");
  const auto into_loop = box.run(decrypt_args("doc.cry", {"-o", "loop", "-p", "correct horse"}));
  EXPECT_EQ(into_loop.err, "Error: Failed to write file: loop\n");
  EXPECT_TRUE(fs::is_symlink(box.work() / "loop"));

  std::string piped;
  std::thread reader([&] { piped = testkit::read_file(box.work() / "pipe"); });
  const auto into_pipe =
      box.run(decrypt_args("doc.cry", {"-f", "-o", "pipe", "-p", "correct horse"}));
  reader.join();
  EXPECT_EQ(into_pipe.status, 0) << into_pipe.err;
  EXPECT_TRUE(piped == as_text(small_plaintext()));
  EXPECT_TRUE(fs::is_fifo(box.work() / "pipe"));
}

}  // namespace
