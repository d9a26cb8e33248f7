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

TEST(CliDecrypt, DecryptsEveryMethodAndLayout) {
  std::vector<MatrixCase> cases;
  for (const Kdf kdf : {Kdf::Pbkdf2, Kdf::Argon2id}) {
    for (const Cipher cipher : {Cipher::AesGcm, Cipher::ChaCha20Poly1305}) {
      cases.push_back({kdf, cipher, Layout::OneShot, false});
      cases.push_back({kdf, cipher, Layout::Chunked, false});
      cases.push_back({kdf, cipher, Layout::OneShot, true});
    }
  }
  // One-shot at exactly the threshold, chunked one byte above it.
  const ostrak::Bytes at_threshold = pattern(kThreshold);
  const ostrak::Bytes above_threshold = pattern(kThreshold + 1);
  for (const auto& c : cases) {
    const std::string label =
        std::string(testkit::kdf_name(c.kdf)) + " " + std::string(testkit::cipher_name(c.cipher)) +
        (c.layout == Layout::Chunked ? " chunked" : " one-shot") + (c.zipped ? " zip" : "");
    const ostrak::Bytes& plaintext =
        c.zipped ? small_plaintext()
                 : (c.layout == Layout::Chunked ? above_threshold : at_threshold);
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
    ASSERT_EQ(result.status, 0) << label << ": " << result.err;
    EXPECT_TRUE(result.out.ends_with("Successfully decrypted to: report.pdf\n")) << label;
    const auto lines = testkit::lines_of(result.out);
    const std::string mode =
        c.layout == Layout::Chunked ? "  Mode: Streaming (file > 3MB)" : "  Mode: Standard";
    EXPECT_NE(std::ranges::find(lines, mode), lines.end()) << label << "\n" << result.out;
    EXPECT_TRUE(testkit::read_file(box.work() / "report.pdf") == as_text(plaintext)) << label;
  }
}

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

// The executable stopped right after it created its first file in the work folder: the
// temporary file that the output is written to. A document near the size limit gives a
// write long enough to catch.
class StoppedMidWrite {
 public:
  StoppedMidWrite(const CliSandbox& box, const std::vector<std::string>& args) : box_(box) {
    watch_ = ::inotify_init1(IN_CLOEXEC);
    ::inotify_add_watch(watch_, box.work().c_str(), IN_CREATE);
    pid_ = start(args);
    for (pollfd created{watch_, POLLIN, 0}; ::poll(&created, 1, 50) != 1;) {
      if (::waitpid(pid_, &status_, WNOHANG) == pid_) return;  // ended without writing
    }
    ::kill(pid_, SIGSTOP);
    running_ = true;
  }
  ~StoppedMidWrite() {
    if (running_) finish(SIGKILL);
    ::close(watch_);
  }
  StoppedMidWrite(const StoppedMidWrite&) = delete;
  StoppedMidWrite& operator=(const StoppedMidWrite&) = delete;

  // The temporary file, when the program was caught before renaming it.
  std::optional<fs::path> temporary() const {
    for (const auto& name : box_.work_listing()) {
      if (name.starts_with('.')) return box_.work() / name;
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
      ::execv(command.program(), command.argv());
      ::_exit(127);
    }
    return pid;
  }

  const CliSandbox& box_;
  int watch_ = -1;
  pid_t pid_ = -1;
  int status_ = 0;
  bool running_ = false;
};

std::string document_near_the_size_limit(const ostrak::Bytes& plaintext) {
  DocumentRecipe recipe;
  recipe.layout = Layout::Chunked;
  recipe.chunk_size = 1'048'576;
  return testkit::make_document(recipe, plaintext);
}

// The write can end before the watcher sees it: each test tries a few times with a fresh
// sandbox, and fails when the program was never caught mid-write.
constexpr int kAttemptsToCatchTheWrite = 5;

void catch_mid_write(const std::function<bool(const CliSandbox&)>& attempt) {
  for (int i = 0; i < kAttemptsToCatchTheWrite; ++i) {
    const CliSandbox box;
    if (attempt(box)) return;
  }
  ADD_FAILURE() << "the write ended before it was seen, " << kAttemptsToCatchTheWrite << " times";
}

// Ctrl-C while the output is being written: the temporary file never stays behind.
TEST(CliDecrypt, InterruptedWriteLeavesNoTemporaryFile) {
  const ostrak::Bytes plaintext = pattern(3'400'000);
  const std::string document = document_near_the_size_limit(plaintext);
  catch_mid_write([&](const CliSandbox& box) {
    box.put("doc.cry", document);
    StoppedMidWrite run(box, decrypt_args("doc.cry"));
    if (!run.temporary()) return false;
    const int status = run.finish(SIGINT);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT);
    EXPECT_EQ(box.work_listing(), (std::vector<std::string>{"doc.cry", "report.pdf"}));
    EXPECT_TRUE(testkit::read_file(box.work() / "report.pdf") == as_text(plaintext));
    return true;
  });
}

// A file that only its owner may read is replaced without the plaintext ever being readable
// by others on its way there.
TEST(CliDecrypt, ReplacementIsNeverMoreReadableThanThePreviousFile) {
  const ostrak::Bytes plaintext = pattern(3'400'000);
  const std::string document = document_near_the_size_limit(plaintext);
  constexpr auto kOwnerOnly = fs::perms::owner_read | fs::perms::owner_write;
  catch_mid_write([&](const CliSandbox& box) {
    box.put("doc.cry", document);
    box.put("report.pdf", "owner only");
    ::chmod((box.work() / "report.pdf").c_str(), 0600);
    StoppedMidWrite run(box, decrypt_args("doc.cry", {"-f", "-p", std::string(kPassword)}));
    const auto temporary = run.temporary();
    if (!temporary) return false;
    EXPECT_EQ(fs::status(*temporary).permissions(), kOwnerOnly);
    EXPECT_EQ(run.finish(), 0);
    EXPECT_EQ(fs::status(box.work() / "report.pdf").permissions(), kOwnerOnly);
    EXPECT_TRUE(testkit::read_file(box.work() / "report.pdf") == as_text(plaintext));
    return true;
  });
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
