// Makes the documents in examples/ with the tests' encryptor: a one-shot PBKDF2 + AES-256-GCM
// .cry and a .zip holding it. Run once, by hand, with the examples folder as its argument;
// its output is committed.
#include <filesystem>
#include <iostream>
#include <string>

#include "encryptor.hpp"
#include "process.hpp"

namespace {

constexpr std::string_view kPassword = "violet-harbor-42";
constexpr std::string_view kWelcome =
    "Hello! If you can read this, vizaraze-vizedo decrypted its first document.\n"
    "The same document also sits inside examples/welcome.zip.\n";

// A fixed date keeps the archive the same from run to run.
constexpr std::string_view kZipScript =
    "import sys, zipfile\n"
    "info = zipfile.ZipInfo('welcome.cry', date_time=(2024, 1, 1, 0, 0, 0))\n"
    "info.compress_type = zipfile.ZIP_DEFLATED\n"
    "with zipfile.ZipFile(sys.argv[1], 'w') as z, open(sys.argv[2], 'rb') as f:\n"
    "    z.writestr(info, f.read())\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_examples EXAMPLES_DIR\n";
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  testkit::DocumentRecipe recipe;
  recipe.password = std::string(kPassword);
  recipe.file_name = "welcome.txt";
  recipe.salt = testkit::bytes_of("example salt 16b");
  recipe.nonce = testkit::bytes_of("nonce 12 byt");
  const std::filesystem::path document = folder / "welcome.cry";
  testkit::write_file(document, testkit::make_document(recipe, testkit::bytes_of(kWelcome)));

  const auto zipped = testkit::run_process(
      "/usr/bin/python3",
      {"-c", std::string(kZipScript), (folder / "welcome.zip").string(), document.string()});
  if (zipped.status != 0) {
    std::cerr << "making welcome.zip failed: " << zipped.err;
    return 1;
  }
  return 0;
}
