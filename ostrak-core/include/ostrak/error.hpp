// The one error type of the document decryption core.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

namespace ostrak {

// The 71 error kinds, in their fixed order. Only the name, code and message of a kind are
// ever shown outside the core; its number is not.
enum class ErrorKind : std::uint8_t {
  No,
  NotYetImplemented,
  UnexpectedNilValue,
  EmptyContent,
  ReadingFileContent,
  InvalidURL,
  FileSizeTooBig,
  GetFileSize,
  KeyDerivation,
  UnknownCipherAlgo,
  UnknownPbkdfAlgo,
  InvalidPassword,
  InvalidNonce,
  DecryptContent,
  EncryptionFailed,
  UnsupportedCipherAlgorithm,
  PowerTooBig,
  Base64Decoding,
  DataConversion,
  JSONDecoding,
  InvalidEncryptedFileFormat,
  CertificateDecryptData,
  CertificateEncryptData,
  CertificatePrivateKeyExtract,
  CertificatePublicKeyExtract,
  CertificateAlgorithmNotSupported,
  RecipientCertificateNotFound,
  CertificateIdentityNotFound,
  NotAuthorizedToDecrypt,
  CertificateImport,
  CertificateFormat,
  CertificateWrongPassword,
  CertificateDetail,
  CertificateCheckingUsage,
  CertificateTrust,
  CertificateNotFound,
  CertificateStoreInit,
  CertificateP12ParseError,
  CertificateP12PasswordError,
  CertificateX509ParseError,
  TokenPcscNotAvailable,
  TokenConnectionFailed,
  TokenCommandFailed,
  TokenNotPiv,
  TokenInvalidData,
  ApiNetworkError,
  ApiInvalidResponse,
  ApiNotAuthenticated,
  ApiInvalidCredentials,
  ApiUserAlreadyExists,
  ApiEmailNotVerified,
  ApiTokenExpired,
  ApiValidationError,
  ApiAccountCreationFailed,
  ApiPasswordResetFailed,
  ApiInvalidResetCode,
  ApiPasswordChangeFailed,
  ApiUnknownError,
  ApiTransferNotFound,
  ApiTransferNotAvailable,
  ApiUploadExpired,
  ApiInvalidChunkIndex,
  ApiIncompleteUpload,
  ApiInvalidEncryptedFile,
  ApiMaxFilesLimitReached,
  ApiStorageQuotaExceeded,
  ApiNoSmsCredits,
  ApiInvalidPhoneNumber,
  ApiSmsSendingFailed,
  UnsupportedPlatform,
  Io,
};

inline constexpr std::size_t kErrorKindCount = 71;

// A plain value: a kind, and for `UnexpectedNilValue` and `Io` a text of its own.
class OstrakError {
 public:
  // A kind that carries no text.
  constexpr explicit OstrakError(ErrorKind kind) noexcept : kind_(kind) {}
  // A kind with its text; the text is kept only for the two kinds that carry one.
  OstrakError(ErrorKind kind, std::string text);

  ErrorKind kind() const noexcept { return kind_; }
  const std::string& text() const noexcept { return text_; }

  friend bool operator==(const OstrakError&, const OstrakError&) = default;

 private:
  ErrorKind kind_;
  std::string text_;
};

// Whether errors of this kind carry a text.
bool carries_text(ErrorKind kind) noexcept;

// The kind's name as listed above, for example "InvalidPassword".
std::string_view kind_name(ErrorKind kind) noexcept;

// The constant code text for programs, "OSTRAK_ERROR_…".
std::string_view code(const OstrakError& error) noexcept;

// The English display text for people.
std::string message(const OstrakError& error);

// The kind's name; for the two text-carrying kinds followed by the text as an escaped,
// double-quoted string in parentheses. Always one line.
std::string debug_string(const OstrakError& error);

// An I/O failure reported by the operating system: its message and " (os error N)".
// Errors of other categories keep their own message.
OstrakError from_io_error(const std::error_code& failure);

// An I/O failure that carries a text of its own, used unchanged.
OstrakError from_io_error(std::string_view failure_text);

// What the JSON reader reports when it refuses its input. Nothing of it survives conversion.
struct JsonFailure {};

OstrakError from_json_error(JsonFailure failure) noexcept;

}  // namespace ostrak
