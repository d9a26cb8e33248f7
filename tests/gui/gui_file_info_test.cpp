// get_file_info: the summary record of a document, and the texts that refuse a file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "command_calls.hpp"
#include "encryptor.hpp"
#include "zip_archive_builder.hpp"

namespace {

using guitest::call;

// A hand-written document: get_file_info reads the form only, so no cryptography is needed.
const std::string kOneShot =
    R"({"version":"3.1.0","fileName":"report.pdf","cipherAlgo":"AES-GCM_AAD_256",)"
    R"("pbkdf":{"algorithm":"PBKDF2","rounds":1000000},"salt":"WlpaWlpaWlpaWlpaWlpaWg==",)"
    R"("keyNonce":"paWlpaWlpaWlpaWl","keyTag":"AAAAAAAAAAAAAAAAAAAAAA==",)"
    R"("content":"QUJDREVGR0g=","encryptionMode":"PASSWORD"})";

// Each test gets its own scratch folder, and the temporary folder is overridden to point at that
// folder.
class FileInfo : public testing::Test {
 protected:
  // Writes contents under the scratch folder and returns the full path, so a call can take the
  // result directly.
  std::string put(std::string_view name, std::string_view contents) const {
    testkit::write_file(dir_ / name, contents);
    return (dir_ / name).string();
  }

  // call builds the argument object from key and value pairs, unlike call_text, which takes raw
  // text.
  guitest::Reply info_of(const std::string& path) const {
    return call("get_file_info", {{"filePath", path}});
  }

  testkit::ScratchDir dir_;
  // Members are built in declaration order, so dir_ already exists when its path is passed to this
  // override. They are destroyed in reverse order, so the override ends before the folder goes
  // away.
  guitest::TmpdirOverride tmpdir_{dir_.path().string()};
};

struct SummaryCase {
  std::string label;
  std::string document;
  std::string json;  // the exact reply text
};

void PrintTo(const SummaryCase& c, std::ostream* out) {
  *out << c.label;
}

class FileInfoSummary : public FileInfo, public testing::WithParamInterface<SummaryCase> {};

// The reply is compared as an exact string, which checks key order, null rendering and escaping
// all at once.
TEST_P(FileInfoSummary, AnswersTheNineKeysInOrderWithNulls) {
  const auto reply = info_of(put("doc.cry", GetParam().document));
  ASSERT_TRUE(reply.resolved) << reply.text;
  EXPECT_EQ(reply.text, GetParam().json);
}

// kOneShot with the text `from` replaced by `to`.
std::string edited(std::string_view from, std::string_view to) {
  // The first occurrence of from is replaced; the callers always pass text that appears in
  // kOneShot.
  std::string text = kOneShot;
  text.replace(text.find(from), from.size(), to);
  return text;
}

// For example, length 4 turns the content value into "AAAA".
std::string with_content(std::size_t length) {
  return edited(R"("QUJDREVGR0g=")", '"' + std::string(length, 'A') + '"');
}

const std::string kStreamingTags =
    R"("encryptionMode":"PASSWORD","streamingMode":true,"chunkTags":["a","b","c"])";

// The one-shot content "QUJDREVGR0g=" has 12 characters, and 12*3/4 gives 9. With streamingMode
// true, the three chunkTags give chunk_count 3 and encrypted_size 3145728, which is three times
// 1048576. Without tags, the size is 0 rather than the content-based 9. A streamingMode of null
// reads as false, yet the tags are still counted. Missing strings become "". A missing or null
// pbkdf gives a null kdf_algo, while a pbkdf without an algorithm gives "". supports_certificate
// needs the exact mode "CERTIFICATE" and a dwix entry.
INSTANTIATE_TEST_SUITE_P(
    Table, FileInfoSummary,
    testing::Values(
        SummaryCase{"OneShot", kOneShot,
                    R"({"version":"3.1.0","cipher_algo":"AES-GCM_AAD_256",)"
                    R"("encryption_mode":"PASSWORD","kdf_algo":"PBKDF2","file_name":"report.pdf",)"
                    R"("is_streaming":false,"chunk_count":null,"encrypted_size":9,)"
                    R"("supports_certificate":false})"},
        SummaryCase{"StreamingWithTags", edited(R"("encryptionMode":"PASSWORD")", kStreamingTags),
                    R"({"version":"3.1.0","cipher_algo":"AES-GCM_AAD_256",)"
                    R"("encryption_mode":"PASSWORD","kdf_algo":"PBKDF2","file_name":"report.pdf",)"
                    R"("is_streaming":true,"chunk_count":3,"encrypted_size":3145728,)"
                    R"("supports_certificate":false})"},
        SummaryCase{"StreamingWithoutTags",
                    edited(R"("encryptionMode":"PASSWORD")",
                           R"("encryptionMode":"PASSWORD","streamingMode":true)"),
                    R"({"version":"3.1.0","cipher_algo":"AES-GCM_AAD_256",)"
                    R"("encryption_mode":"PASSWORD","kdf_algo":"PBKDF2","file_name":"report.pdf",)"
                    R"("is_streaming":true,"chunk_count":null,"encrypted_size":0,)"
                    R"("supports_certificate":false})"},
        SummaryCase{"TagsWithoutStreaming",
                    edited(R"("encryptionMode":"PASSWORD")",
                           R"("encryptionMode":"PASSWORD","streamingMode":null,)"
                           R"("chunkTags":["a","b","c","d","e"])"),
                    R"({"version":"3.1.0","cipher_algo":"AES-GCM_AAD_256",)"
                    R"("encryption_mode":"PASSWORD","kdf_algo":"PBKDF2","file_name":"report.pdf",)"
                    R"("is_streaming":false,"chunk_count":5,"encrypted_size":9,)"
                    R"("supports_certificate":false})"},
        SummaryCase{"NoKdfAndEmptyStrings", R"({"pbkdf":null})",
                    R"({"version":"","cipher_algo":"","encryption_mode":"","kdf_algo":null,)"
                    R"("file_name":"","is_streaming":false,"chunk_count":null,)"
                    R"("encrypted_size":0,"supports_certificate":false})"},
        SummaryCase{"KdfWithoutAlgorithm", R"({"pbkdf":{"rounds":3}})",
                    R"({"version":"","cipher_algo":"","encryption_mode":"","kdf_algo":"",)"
                    R"("file_name":"","is_streaming":false,"chunk_count":null,)"
                    R"("encrypted_size":0,"supports_certificate":false})"},
        SummaryCase{"CertificateWithDwix",
                    R"({"encryptionMode":"CERTIFICATE","dwix":{"recipient":"r"}})",
                    R"({"version":"","cipher_algo":"","encryption_mode":"CERTIFICATE",)"
                    R"("kdf_algo":null,"file_name":"","is_streaming":false,"chunk_count":null,)"
                    R"("encrypted_size":0,"supports_certificate":true})"},
        SummaryCase{"CertificateWithoutDwix", R"({"encryptionMode":"CERTIFICATE"})",
                    R"({"version":"","cipher_algo":"","encryption_mode":"CERTIFICATE",)"
                    R"("kdf_algo":null,"file_name":"","is_streaming":false,"chunk_count":null,)"
                    R"("encrypted_size":0,"supports_certificate":false})"},
        SummaryCase{"CertificateInLowerCase",
                    R"({"encryptionMode":"certificate","dwix":{"recipient":"r"}})",
                    R"({"version":"","cipher_algo":"","encryption_mode":"certificate",)"
                    R"("kdf_algo":null,"file_name":"","is_streaming":false,"chunk_count":null,)"
                    R"("encrypted_size":0,"supports_certificate":false})"},
        SummaryCase{
            "EscapedStrings", R"({"fileName":"a\"b\\c\u0001\/é\u2028.pdf","version":" 1 "})",
            "{\"version\":\" 1 \",\"cipher_algo\":\"\",\"encryption_mode\":\"\","
            "\"kdf_algo\":null,\"file_name\":\"a\\\"b\\\\c\\u0001/\xC3\xA9\xE2\x80\xA8.pdf\","
            "\"is_streaming\":false,\"chunk_count\":null,\"encrypted_size\":0,"
            "\"supports_certificate\":false}"}),
    [](const auto& info) { return info.param.label; });

// The size is the content length times three quarters, rounded down: 0 gives 0, 5 gives 15/4 = 3,
// and 1000 gives 750.
TEST_F(FileInfo, EncryptedSizeIsThreeQuartersOfTheContentTextPaddingIncluded) {
  for (const auto& [length, size] : {std::pair{0, 0}, {4, 3}, {5, 3}, {1000, 750}}) {
    const auto summary = guitest::resolved(info_of(put("doc.cry", with_content(length))));
    EXPECT_EQ(summary["encrypted_size"], size) << length;
  }
  // Two of the four characters are padding: still 3.
  const auto padded = guitest::resolved(info_of(put("doc.cry", edited("QUJDREVGR0g=", "QQ=="))));
  EXPECT_EQ(padded["encrypted_size"], 3);
}

// The entry sits in a subfolder after a non-document entry, and the extension is matched in any
// letter case.
TEST_F(FileInfo, ReadsTheDocumentInsideAZipInAnyLetterCase) {
  const std::string archive = ziptest::build_zip(
      {ziptest::stored_entry("notes.txt", "x"), ziptest::stored_entry("inner/doc.cry", kOneShot)});
  for (const std::string& name : std::vector<std::string>{"doc.zip", "doc.ZIP", "doc.Zip"}) {
    const auto summary = guitest::resolved(info_of(put(name, archive)));
    EXPECT_EQ(summary["file_name"], "report.pdf") << name;
  }
}

// Only a .zip extension selects archive handling; any other name is parsed directly as a document.
TEST_F(FileInfo, AFolderOrAnyOtherNameIsLoadedAsADocument) {
  EXPECT_TRUE(info_of(put("doc.txt", kOneShot)).resolved);
  EXPECT_TRUE(info_of(put("document", kOneShot)).resolved);
}

struct RefusalCase {
  std::string label;
  std::string name;      // under the scratch folder; empty: the folder itself
  std::string contents;  // none written when empty
  std::string rejection;
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
  *out << c.label;
}

class FileInfoRefusal : public FileInfo, public testing::WithParamInterface<RefusalCase> {};

TEST_P(FileInfoRefusal, RejectsWithItsText) {
  const RefusalCase& c = GetParam();
  // With no contents, nothing is written, so the path names a missing file or, when the name is
  // empty, the scratch folder itself.
  const std::string path = c.contents.empty() ? (dir_ / c.name).string() : put(c.name, c.contents);
  const auto reply = info_of(path);
  EXPECT_FALSE(reply.resolved);
  EXPECT_EQ(reply.text, c.rejection);
}

// A missing file is reported the same way whatever its extension. The NUL row keeps "\0.x" through
// its explicit length of 10. Archive bytes under a .cry name are parsed as JSON and fail, while
// .cry text under a .zip name fails as an archive.
INSTANTIATE_TEST_SUITE_P(
    Table, FileInfoRefusal,
    testing::Values(RefusalCase{"Missing", "doc.cry", "", "File not found"},
                    RefusalCase{"MissingZip", "doc.zip", "", "File not found"},
                    RefusalCase{"NulInPath", std::string("doc.cry\0.x", 10), "", "File not found"},
                    RefusalCase{"ZipThatIsNoArchive", "doc.zip", kOneShot, "Invalid ZIP file"},
                    RefusalCase{"ZipWithoutDocument", "doc.zip",
                                ziptest::build_zip({ziptest::stored_entry("notes.txt", "x")}),
                                "Failed to extract .cry from ZIP: Invalid encrypted file format"},
                    RefusalCase{"ZipNamedCry", "doc.cry",
                                ziptest::build_zip({ziptest::stored_entry("doc.cry", kOneShot)}),
                                "Failed to parse .cry file: JSON decoding failed"},
                    RefusalCase{"NotJson", "doc.cry", "not json",
                                "Failed to parse .cry file: JSON decoding failed"},
                    RefusalCase{
                        "Folder", "", "",
                        "Failed to parse .cry file: I/O error: Is a directory (os error 21)"}),
    [](const auto& info) { return info.param.label; });

TEST_F(FileInfo, TheDocumentIsTakenOutUnderTheUsersTemporaryFolder) {
  const testkit::ScratchDir temporary;
  // This override is made after the fixture's own, so it decides where the extraction goes during
  // this call.
  const guitest::TmpdirOverride tmpdir(temporary.path().string());
  const std::string archive = ziptest::build_zip({ziptest::stored_entry("doc.cry", kOneShot)});
  ASSERT_TRUE(info_of(put("doc.zip", archive)).resolved);
  EXPECT_FALSE(std::filesystem::is_empty(temporary.path()));
}

TEST_F(FileInfo, AnEmptyTmpdirMeansTheSystemsTemporaryFolder) {
  // The process id in the entry name lets the scan below find only this run's extraction folder,
  // even when other runs share /tmp.
  const std::string entry = "empty-tmpdir-" + std::to_string(::getpid()) + ".cry";
  const std::string archive = ziptest::build_zip({ziptest::stored_entry(entry, kOneShot)});
  const std::string path = put("doc.zip", archive);
  // This override is made after put, so only the get_file_info call runs with an empty value,
  // which falls back to /tmp.
  const guitest::TmpdirOverride empty("");
  EXPECT_TRUE(info_of(path).resolved);

  // The extraction folder stays by design; this test removes its own.
  bool found = false;
  // Only the direct children of /tmp are checked, for one that holds the extracted entry under its
  // own name.
  for (const auto& folder : std::filesystem::directory_iterator("/tmp")) {
    if (std::filesystem::exists(folder.path() / entry)) {
      found = true;
      std::filesystem::remove_all(folder.path());
    }
  }
  EXPECT_TRUE(found);
}

}  // namespace
