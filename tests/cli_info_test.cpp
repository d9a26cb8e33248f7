// The info command and the input checks that both commands share, through the executable.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>

#include "cli_sandbox.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;
using testkit::CliSandbox;

// A document as the reader sees it; info decrypts nothing, so the values need not match.
ordered_json base_document() {
  return {
      {"version", "3.1.0"},
      {"fileName", "report.pdf"},
      {"cipherAlgo", "AES-GCM_AAD_256"},
      {"pbkdf", {{"algorithm", "PBKDF2"}, {"rounds", 1000000}}},
      {"salt", "WlpaWlpaWlpaWlpaWlpaWg=="},
      {"keyNonce", "paWlpaWlpaWlpaWl"},
      {"keyTag", "AAAAAAAAAAAAAAAAAAAAAA=="},
      {"content", testkit::base64_encode(ostrak::Bytes(128, 7))},
      {"encryptionMode", "PASSWORD"},
  };
}

std::string content_of_size(std::size_t size) {
  return testkit::base64_encode(ostrak::Bytes(size, 0x42));
}

constexpr std::string_view kPlainReport =
    "File information: doc.cry\n"
    "\n"
    "  Version:        3.1.0\n"
    "  Algorithm:      AES-GCM_AAD_256\n"
    "  Mode:           PASSWORD\n"
    "  KDF:            PBKDF2\n"
    "  Size:           128 bytes (0.12 KB)\n"
    "  Streaming:      No (file < 3MB)\n";

constexpr std::string_view kTechnicalDetails =
    "\n"
    "  Technical details:\n"
    "    \u2022 Salt (Base64):   WlpaWlpaWlpaWlpaWlpa...\n"
    "    \u2022 Nonce (Base64):  paWlpaWlpaWlpaWl...\n"
    "    \u2022 Tag (Base64):    AAAAAAAAAAAAAAAAAAAA...\n"
    "    \u2022 KDF rounds:      1000000\n"
    "    \u2022 Original file:   report.pdf\n";

TEST(CliInfo, PrintsTheReportAndWritesNothing) {
  const CliSandbox box;
  box.put("doc.cry", base_document().dump());

  const auto plain = box.run({"info", "doc.cry"});
  EXPECT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(plain.out, kPlainReport);
  EXPECT_EQ(plain.err, "");

  const auto verbose = box.run({"info", "-v", "doc.cry"});
  EXPECT_EQ(verbose.status, 0) << verbose.err;
  EXPECT_EQ(verbose.out, std::string(kPlainReport) + std::string(kTechnicalDetails));

  EXPECT_EQ(box.work_listing(), std::vector<std::string>{"doc.cry"});
  EXPECT_TRUE(fs::is_empty(box.temp()));
}

struct ReportCase {
  std::string name;
  std::function<void(ordered_json&)> edit;
  std::vector<std::string> present;  // whole lines that must appear
  std::vector<std::string> absent;   // texts that must not appear anywhere
};

TEST(CliInfo, ReportLinesFollowTheDocument) {
  const std::vector<ReportCase> cases = {
      {"absent content",
       [](ordered_json& d) { d.erase("content"); },
       {"  Size:           0 bytes (0.00 KB)", "  Streaming:      No (file < 3MB)"},
       {}},
      {"1536 bytes",
       [](ordered_json& d) { d["content"] = content_of_size(1536); },
       {"  Size:           1536 bytes (1.50 KB)"},
       {}},
      {"exactly 3 MiB",
       [](ordered_json& d) { d["content"] = content_of_size(3'145'728); },
       {"  Size:           3145728 bytes (3072.00 KB)", "  Streaming:      No (file < 3MB)"},
       {}},
      {"one byte over 3 MiB, no chunk fields",
       [](ordered_json& d) { d["content"] = content_of_size(3'145'729); },
       {"  Size:           3145729 bytes (3072.00 KB)",
        "  Streaming:      Yes (0 chunks of 0 bytes)"},
       {}},
      {"over 3 MiB with chunk fields",
       [](ordered_json& d) {
         d["content"] = content_of_size(3'145'729);
         d["chunkSize"] = -1;
         d["chunkTags"] = {"a", "b", "c"};
       },
       {"  Streaming:      Yes (3 chunks of -1 bytes)"},
       {}},
      {"content that is not Base64",
       [](ordered_json& d) { d["content"] = "abc"; },
       {},
       {"Size:", "Streaming:"}},
      {"short salt",
       [](ordered_json& d) { d["salt"] = "abc"; },
       {"    \u2022 Salt (Base64):   abc..."},
       {}},
      {"salt counted in characters",
       [](ordered_json& d) {
         d["salt"] =
             "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
             "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9XYZ";
       },
       {"    \u2022 Salt (Base64):   "
        "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
        "\u00e9\u00e9\u00e9\u00e9\u00e9..."},
       {"XYZ"}},
      {"absent salt and empty nonce",
       [](ordered_json& d) {
         d.erase("salt");
         d["keyNonce"] = "";
       },
       {"    \u2022 Nonce (Base64):  ..."},
       {"Salt"}},
      {"lower-case certificate mode with dwix",
       [](ordered_json& d) {
         d["encryptionMode"] = "certificate";
         d["dwix"] = {{"recipient", "alice@example.org"}};
       },
       {"  Mode:           certificate", "    \u2022 Certificate:     alice@example.org"},
       {}},
      {"certificate mode upper-cased in full (U+FB01 becomes FI)",
       [](ordered_json& d) {
         d["encryptionMode"] = "certi\ufb01cate";
         d["dwix"] = {{"recipient", "bob"}};
       },
       {"    \u2022 Certificate:     bob"},
       {}},
      {"certificate mode without dwix",
       [](ordered_json& d) { d["encryptionMode"] = "CERTIFICATE"; },
       {"  Mode:           CERTIFICATE"},
       {"Certificate:"}},
      {"password mode with dwix",
       [](ordered_json& d) {
         d["dwix"] = {{"recipient", "carol"}};
       },
       {},
       {"Certificate:"}},
      {"no pbkdf",
       [](ordered_json& d) { d.erase("pbkdf"); },
       {},
       {"KDF", "Memory cost", "Parallelism"}},
      {"Argon2id parameters",
       [](ordered_json& d) {
         d["pbkdf"] = {{"algorithm", "ARGON2id"}, {"memoryCost", 4096}, {"parallelism", 2}};
       },
       {"  KDF:            ARGON2id", "    \u2022 KDF rounds:      0",
        "    \u2022 Memory cost:     4096 KB", "    \u2022 Parallelism:     2"},
       {}},
  };
  const CliSandbox box;
  for (const auto& c : cases) {
    ordered_json document = base_document();
    c.edit(document);
    box.put("doc.cry", document.dump());
    const auto result = box.run({"info", "--verbose", "doc.cry"});
    EXPECT_EQ(result.status, 0) << c.name << ": " << result.err;
    const auto lines = testkit::lines_of(result.out);
    for (const auto& line : c.present) {
      EXPECT_NE(std::ranges::find(lines, line), lines.end()) << c.name << ": " << line << "\n"
                                                             << result.out;
    }
    for (const auto& text : c.absent) {
      EXPECT_EQ(result.out.find(text), std::string::npos) << c.name << ": " << text;
    }
  }
}

struct InputCase {
  std::string input;
  std::string error;  // empty: the report is printed
};

TEST(CliInfo, InputChecks) {
  const CliSandbox box;
  const std::string document = base_document().dump();
  for (const char* name : {".cry", "trailing.", "noext", "notes.txt", "x.\u0130", "DOC.CRY",
                           "archive.tar.cry", "Mixed.Cry", "broken.cry"}) {
    box.put(name, std::string_view(name) == "broken.cry" ? "{not json" : document);
  }
  fs::create_directory(box.work() / "folder.cry");
  fs::create_symlink("DOC.CRY", box.work() / "link.cry");
  fs::create_symlink("nowhere.cry", box.work() / "dangling.cry");
  box.put("tiny.zip", "PK\x03");
  box.put("fake.zip", "not a zip archive");
  box.put_zip("nocry.ZIP", {{"readme.txt", "hello"}});
  box.put_zip("two.zip", {{"a.cry", document}, {"b.cry", document}});

  const std::vector<InputCase> cases = {
      {"missing.cry", "File not found: missing.cry"},
      {"", "File not found: "},
      {"dangling.cry", "File not found: dangling.cry"},
      {".cry", "Invalid file format. Expected .cry or .zip file, got ."},
      {"trailing.", "Invalid file format. Expected .cry or .zip file, got ."},
      {"noext", "Invalid file format. Expected .cry or .zip file, got ."},
      {"notes.txt", "Invalid file format. Expected .cry or .zip file, got .txt"},
      {"x.\u0130", "Invalid file format. Expected .cry or .zip file, got .i\u0307"},
      {"folder.cry", "Failed to read .cry file"},
      {"folder.cry/", "Failed to read .cry file"},
      {"broken.cry", "Failed to read .cry file"},
      {"tiny.zip", "Failed to validate ZIP file"},
      {"fake.zip", "Invalid ZIP file (magic bytes check failed)"},
      {"nocry.ZIP", "Failed to extract .cry from ZIP"},
      {"two.zip", "Failed to extract .cry from ZIP"},
      {"DOC.CRY", ""},
      {"Mixed.Cry", ""},
      {"archive.tar.cry", ""},
      {"link.cry", ""},
      {"./DOC.CRY", ""},
  };
  for (const auto& c : cases) {
    const auto result = box.run({"info", c.input});
    if (c.error.empty()) {
      EXPECT_EQ(result.status, 0) << c.input << ": " << result.err;
      EXPECT_TRUE(result.out.starts_with("File information: " + c.input + "\n\n")) << result.out;
      EXPECT_EQ(result.err, "");
    } else {
      EXPECT_EQ(result.status, 1) << c.input;
      EXPECT_EQ(result.err, "Error: " + c.error + "\n") << c.input;
      EXPECT_EQ(result.out, "") << c.input;
    }
  }
}

TEST(CliInfo, ZipInVerboseModeShowsTheStepsAndLeavesTheExtractionBehind) {
  const CliSandbox box;
  box.put_zip("bundle.zip", {{"docs/inner.cry", base_document().dump()}});

  const auto result = box.run({"info", "-v", "bundle.zip"});
  ASSERT_EQ(result.status, 0) << result.err;
  const auto lines = testkit::lines_of(result.out);
  ASSERT_GE(lines.size(), 6u) << result.out;
  EXPECT_EQ(lines[0], "Detected ZIP archive, validating...");
  EXPECT_EQ(lines[1], "Extracting .cry file from ZIP...");
  const std::string prefix = "Extracted to: ";
  ASSERT_TRUE(lines[2].starts_with(prefix)) << lines[2];
  const fs::path extracted = lines[2].substr(prefix.size());
  EXPECT_EQ(extracted.parent_path().parent_path().parent_path(), box.temp());
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(lines[4], "File information: bundle.zip");
  EXPECT_TRUE(result.out.ends_with(kTechnicalDetails)) << result.out;
  EXPECT_TRUE(fs::is_regular_file(extracted));  // nothing removes the extraction
}

TEST(CliInfo, MissingTemporaryFolderFailsTheExtraction) {
  const CliSandbox box;
  box.put_zip("bundle.zip", {{"inner.cry", base_document().dump()}});
  testkit::ProcessOptions options;
  options.working_dir = box.work();
  options.env["TMPDIR"] = (box.temp() / "missing").string();
  const auto result =
      testkit::run_process(testkit::program_path(), {"info", "bundle.zip"}, options);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "Error: Failed to extract .cry from ZIP\n");
}

TEST(CliInfo, FailedInputStepsLeaveOnlyTheirVerboseLines) {
  const CliSandbox box;
  box.put("fake.zip", "not a zip archive");
  const auto result = box.run({"info", "-v", "fake.zip"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "Detected ZIP archive, validating...\n");
  EXPECT_EQ(result.err, "Error: Invalid ZIP file (magic bytes check failed)\n");
}

}  // namespace
