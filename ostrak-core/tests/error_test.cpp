#include <fcntl.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <set>

#include "ostrak/error.hpp"

namespace ostrak {
namespace {

std::vector<ErrorKind> all_kinds() {
  std::vector<ErrorKind> kinds;
  for (std::size_t i = 0; i < kErrorKindCount; ++i) kinds.push_back(static_cast<ErrorKind>(i));
  return kinds;
}

// The code rule written out independently: words begin at a capital after a lower-case
// letter or digit, and at the last capital of a run of capitals followed by a lower-case
// letter; a last word "Error" is dropped.
std::string code_by_rule(std::string_view name) {
  std::vector<std::string> words;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    const bool upper = std::isupper(static_cast<unsigned char>(c));
    const bool after_lower_or_digit =
        i > 0 && (std::islower(static_cast<unsigned char>(name[i - 1])) ||
                  std::isdigit(static_cast<unsigned char>(name[i - 1])));
    const bool ends_capital_run = i > 0 && std::isupper(static_cast<unsigned char>(name[i - 1])) &&
                                  i + 1 < name.size() &&
                                  std::islower(static_cast<unsigned char>(name[i + 1]));
    if (words.empty() || (upper && (after_lower_or_digit || ends_capital_run)))
      words.emplace_back();
    words.back() += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  if (words.size() > 1 && words.back() == "ERROR") words.pop_back();
  std::string code = "OSTRAK_ERROR";
  for (const auto& word : words) code += "_" + word;
  return code;
}

TEST(ErrorCode, FollowsTheNamingRuleForEveryKindButOne) {
  for (const ErrorKind kind : all_kinds()) {
    if (kind == ErrorKind::RecipientCertificateNotFound) continue;
    EXPECT_EQ(code(OstrakError{kind}), code_by_rule(kind_name(kind))) << kind_name(kind);
  }
}

TEST(ErrorCode, NamedCases) {
  const std::pair<ErrorKind, std::string_view> cases[] = {
      {ErrorKind::InvalidURL, "OSTRAK_ERROR_INVALID_URL"},
      {ErrorKind::JSONDecoding, "OSTRAK_ERROR_JSON_DECODING"},
      {ErrorKind::Base64Decoding, "OSTRAK_ERROR_BASE64_DECODING"},
      {ErrorKind::CertificateP12ParseError, "OSTRAK_ERROR_CERTIFICATE_P12_PARSE"},
      {ErrorKind::CertificateP12PasswordError, "OSTRAK_ERROR_CERTIFICATE_P12_PASSWORD"},
      {ErrorKind::CertificateX509ParseError, "OSTRAK_ERROR_CERTIFICATE_X509_PARSE"},
      {ErrorKind::ApiNetworkError, "OSTRAK_ERROR_API_NETWORK"},
      {ErrorKind::ApiValidationError, "OSTRAK_ERROR_API_VALIDATION"},
      {ErrorKind::ApiUnknownError, "OSTRAK_ERROR_API_UNKNOWN"},
      {ErrorKind::RecipientCertificateNotFound, "OSTRAK_ERROR_NO_RECIPIENT_CERTIFICATE"},
      {ErrorKind::FileSizeTooBig, "OSTRAK_ERROR_FILE_SIZE_TOO_BIG"},
      {ErrorKind::UnsupportedCipherAlgorithm, "OSTRAK_ERROR_UNSUPPORTED_CIPHER_ALGORITHM"},
  };
  for (const auto& [kind, expected] : cases) EXPECT_EQ(code(OstrakError{kind}), expected);
  EXPECT_EQ(code(OstrakError{ErrorKind::Io, "anything"}), "OSTRAK_ERROR_IO");
}

TEST(ErrorCode, AllDistinctAndMessagesNonEmpty) {
  std::set<std::string_view> codes;
  for (const ErrorKind kind : all_kinds()) {
    codes.insert(code(OstrakError{kind}));
    EXPECT_FALSE(message(OstrakError{kind}).empty()) << kind_name(kind);
  }
  EXPECT_EQ(codes.size(), kErrorKindCount);
}

TEST(ErrorMessage, RaisedKinds) {
  const std::pair<ErrorKind, std::string_view> cases[] = {
      {ErrorKind::FileSizeTooBig, "File size too big"},
      {ErrorKind::KeyDerivation, "Key derivation failed"},
      {ErrorKind::InvalidPassword, "Invalid password"},
      {ErrorKind::InvalidNonce, "Invalid nonce"},
      {ErrorKind::DecryptContent, "Decryption failed"},
      {ErrorKind::UnsupportedCipherAlgorithm, "Unsupported cipher algorithm"},
      {ErrorKind::Base64Decoding, "Base64 decoding failed"},
      {ErrorKind::JSONDecoding, "JSON decoding failed"},
      {ErrorKind::InvalidEncryptedFileFormat, "Invalid encrypted file format"},
  };
  for (const auto& [kind, expected] : cases) EXPECT_EQ(message(OstrakError{kind}), expected);
  EXPECT_EQ(message(OstrakError{ErrorKind::Io, "disk \"full\"\n"}), "I/O error: disk \"full\"\n");
  EXPECT_EQ(message(OstrakError{ErrorKind::Io, ""}), "I/O error: ");
  EXPECT_EQ(message(OstrakError{ErrorKind::UnexpectedNilValue, "x"}), "Unexpected nil value: x");
}

TEST(ErrorDebugString, PlainKindsAreTheirNames) {
  EXPECT_EQ(debug_string(OstrakError{ErrorKind::InvalidPassword}), "InvalidPassword");
  EXPECT_EQ(debug_string(OstrakError{ErrorKind::Base64Decoding}), "Base64Decoding");
  // A text given to a kind that carries none is not kept.
  EXPECT_EQ(debug_string(OstrakError{ErrorKind::KeyDerivation, "ignored"}), "KeyDerivation");
}

TEST(ErrorDebugString, EscapesTheText) {
  const std::pair<std::string, std::string> cases[] = {
      {"", R"(Io(""))"},
      {"say \"hi\"", R"(Io("say \"hi\""))"},
      {"a\\b", R"(Io("a\\b"))"},
      {"line\nnext\r\ttab", R"(Io("line\nnext\r\ttab"))"},
      {std::string("nul\0end", 7), R"(Io("nul\0end"))"},
      {"it's", R"(Io("it's"))"},
      {"esc\x1b[0m", R"(Io("esc\u{1b}[0m"))"},
      {"no\xC2\xA0"
       "break",
       R"(Io("no\u{a0}break"))"},
      {"e\xCC\x81", R"(Io("e\u{301}"))"},                       // combining acute
      {"zero\xE2\x80\x8Bwidth", R"(Io("zero\u{200b}width"))"},  // format character
      {"caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC", "Io(\"caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC\")"},
      {"del\x7f", R"(Io("del\u{7f}"))"},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(debug_string(OstrakError{ErrorKind::Io, text}), expected);
  }
  EXPECT_EQ(debug_string(OstrakError{ErrorKind::UnexpectedNilValue, "x"}),
            R"(UnexpectedNilValue("x"))");
}

TEST(FromIoError, OsErrorOfAMissingFile) {
  const auto missing = std::filesystem::temp_directory_path() / "veltrane-surely-missing/file";
  ASSERT_EQ(::open(missing.c_str(), O_RDONLY), -1);
  const OstrakError error = from_io_error(std::error_code(errno, std::system_category()));
  EXPECT_EQ(error.kind(), ErrorKind::Io);
  EXPECT_TRUE(error.text().ends_with(" (os error 2)"));
  EXPECT_EQ(error.text(), "No such file or directory (os error 2)");
  EXPECT_EQ(message(error), "I/O error: No such file or directory (os error 2)");
}

TEST(FromIoError, OtherFailuresKeepTheirText) {
  EXPECT_EQ(from_io_error("stream did not contain valid UTF-8").text(),
            "stream did not contain valid UTF-8");
  EXPECT_EQ(from_io_error(std::make_error_code(std::io_errc::stream)).text(),
            std::make_error_code(std::io_errc::stream).message());
}

TEST(FromJsonError, AlwaysJsonDecoding) {
  EXPECT_EQ(from_json_error(JsonFailure{}), OstrakError{ErrorKind::JSONDecoding});
}

}  // namespace
}  // namespace ostrak
