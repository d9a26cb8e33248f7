#include "ostrak/error.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <array>
#include <cstdio>
#include <string>

namespace ostrak {
namespace {

struct KindInfo {
  ErrorKind kind;
  std::string_view name;
  std::string_view code;
  std::string_view message;  // for the text-carrying kinds, the prefix before the text
};

// The one table behind every rendering. Codes follow the kind's name cut into upper-case
// words; the six names ending in "Error" drop that word, and RecipientCertificateNotFound
// keeps the code that programs already know it by.
constexpr std::array<KindInfo, kErrorKindCount> kKinds{{
    {ErrorKind::No, "No", "OSTRAK_ERROR_NO", "No error"},
    {ErrorKind::NotYetImplemented, "NotYetImplemented", "OSTRAK_ERROR_NOT_YET_IMPLEMENTED",
     "Not yet implemented"},
    {ErrorKind::UnexpectedNilValue, "UnexpectedNilValue", "OSTRAK_ERROR_UNEXPECTED_NIL_VALUE",
     "Unexpected nil value: "},
    {ErrorKind::EmptyContent, "EmptyContent", "OSTRAK_ERROR_EMPTY_CONTENT", "Empty content"},
    {ErrorKind::ReadingFileContent, "ReadingFileContent", "OSTRAK_ERROR_READING_FILE_CONTENT",
     "Failed to read file content"},
    {ErrorKind::InvalidURL, "InvalidURL", "OSTRAK_ERROR_INVALID_URL", "Invalid URL"},
    {ErrorKind::FileSizeTooBig, "FileSizeTooBig", "OSTRAK_ERROR_FILE_SIZE_TOO_BIG",
     "File size too big"},
    {ErrorKind::GetFileSize, "GetFileSize", "OSTRAK_ERROR_GET_FILE_SIZE",
     "Failed to get file size"},
    {ErrorKind::KeyDerivation, "KeyDerivation", "OSTRAK_ERROR_KEY_DERIVATION",
     "Key derivation failed"},
    {ErrorKind::UnknownCipherAlgo, "UnknownCipherAlgo", "OSTRAK_ERROR_UNKNOWN_CIPHER_ALGO",
     "Unknown cipher algorithm"},
    {ErrorKind::UnknownPbkdfAlgo, "UnknownPbkdfAlgo", "OSTRAK_ERROR_UNKNOWN_PBKDF_ALGO",
     "Unknown key derivation algorithm"},
    {ErrorKind::InvalidPassword, "InvalidPassword", "OSTRAK_ERROR_INVALID_PASSWORD",
     "Invalid password"},
    {ErrorKind::InvalidNonce, "InvalidNonce", "OSTRAK_ERROR_INVALID_NONCE", "Invalid nonce"},
    {ErrorKind::DecryptContent, "DecryptContent", "OSTRAK_ERROR_DECRYPT_CONTENT",
     "Decryption failed"},
    {ErrorKind::EncryptionFailed, "EncryptionFailed", "OSTRAK_ERROR_ENCRYPTION_FAILED",
     "Encryption failed"},
    {ErrorKind::UnsupportedCipherAlgorithm, "UnsupportedCipherAlgorithm",
     "OSTRAK_ERROR_UNSUPPORTED_CIPHER_ALGORITHM", "Unsupported cipher algorithm"},
    {ErrorKind::PowerTooBig, "PowerTooBig", "OSTRAK_ERROR_POWER_TOO_BIG", "Power too big"},
    {ErrorKind::Base64Decoding, "Base64Decoding", "OSTRAK_ERROR_BASE64_DECODING",
     "Base64 decoding failed"},
    {ErrorKind::DataConversion, "DataConversion", "OSTRAK_ERROR_DATA_CONVERSION",
     "Data conversion failed"},
    {ErrorKind::JSONDecoding, "JSONDecoding", "OSTRAK_ERROR_JSON_DECODING", "JSON decoding failed"},
    {ErrorKind::InvalidEncryptedFileFormat, "InvalidEncryptedFileFormat",
     "OSTRAK_ERROR_INVALID_ENCRYPTED_FILE_FORMAT", "Invalid encrypted file format"},
    {ErrorKind::CertificateDecryptData, "CertificateDecryptData",
     "OSTRAK_ERROR_CERTIFICATE_DECRYPT_DATA", "Certificate decryption failed"},
    {ErrorKind::CertificateEncryptData, "CertificateEncryptData",
     "OSTRAK_ERROR_CERTIFICATE_ENCRYPT_DATA", "Certificate encryption failed"},
    {ErrorKind::CertificatePrivateKeyExtract, "CertificatePrivateKeyExtract",
     "OSTRAK_ERROR_CERTIFICATE_PRIVATE_KEY_EXTRACT", "Failed to extract the private key"},
    {ErrorKind::CertificatePublicKeyExtract, "CertificatePublicKeyExtract",
     "OSTRAK_ERROR_CERTIFICATE_PUBLIC_KEY_EXTRACT", "Failed to extract the public key"},
    {ErrorKind::CertificateAlgorithmNotSupported, "CertificateAlgorithmNotSupported",
     "OSTRAK_ERROR_CERTIFICATE_ALGORITHM_NOT_SUPPORTED", "Certificate algorithm not supported"},
    {ErrorKind::RecipientCertificateNotFound, "RecipientCertificateNotFound",
     "OSTRAK_ERROR_NO_RECIPIENT_CERTIFICATE", "Recipient certificate not found"},
    {ErrorKind::CertificateIdentityNotFound, "CertificateIdentityNotFound",
     "OSTRAK_ERROR_CERTIFICATE_IDENTITY_NOT_FOUND", "Certificate identity not found"},
    {ErrorKind::NotAuthorizedToDecrypt, "NotAuthorizedToDecrypt",
     "OSTRAK_ERROR_NOT_AUTHORIZED_TO_DECRYPT", "Not authorized to decrypt"},
    {ErrorKind::CertificateImport, "CertificateImport", "OSTRAK_ERROR_CERTIFICATE_IMPORT",
     "Certificate import failed"},
    {ErrorKind::CertificateFormat, "CertificateFormat", "OSTRAK_ERROR_CERTIFICATE_FORMAT",
     "Invalid certificate format"},
    {ErrorKind::CertificateWrongPassword, "CertificateWrongPassword",
     "OSTRAK_ERROR_CERTIFICATE_WRONG_PASSWORD", "Wrong certificate password"},
    {ErrorKind::CertificateDetail, "CertificateDetail", "OSTRAK_ERROR_CERTIFICATE_DETAIL",
     "Failed to read certificate details"},
    {ErrorKind::CertificateCheckingUsage, "CertificateCheckingUsage",
     "OSTRAK_ERROR_CERTIFICATE_CHECKING_USAGE", "Failed to check certificate usage"},
    {ErrorKind::CertificateTrust, "CertificateTrust", "OSTRAK_ERROR_CERTIFICATE_TRUST",
     "Certificate is not trusted"},
    {ErrorKind::CertificateNotFound, "CertificateNotFound", "OSTRAK_ERROR_CERTIFICATE_NOT_FOUND",
     "Certificate not found"},
    {ErrorKind::CertificateStoreInit, "CertificateStoreInit", "OSTRAK_ERROR_CERTIFICATE_STORE_INIT",
     "Failed to open the certificate store"},
    {ErrorKind::CertificateP12ParseError, "CertificateP12ParseError",
     "OSTRAK_ERROR_CERTIFICATE_P12_PARSE", "Failed to parse PKCS#12 file"},
    {ErrorKind::CertificateP12PasswordError, "CertificateP12PasswordError",
     "OSTRAK_ERROR_CERTIFICATE_P12_PASSWORD", "Wrong PKCS#12 password"},
    {ErrorKind::CertificateX509ParseError, "CertificateX509ParseError",
     "OSTRAK_ERROR_CERTIFICATE_X509_PARSE", "Failed to parse X.509 certificate"},
    {ErrorKind::TokenPcscNotAvailable, "TokenPcscNotAvailable",
     "OSTRAK_ERROR_TOKEN_PCSC_NOT_AVAILABLE", "Smart card service not available"},
    {ErrorKind::TokenConnectionFailed, "TokenConnectionFailed",
     "OSTRAK_ERROR_TOKEN_CONNECTION_FAILED", "Failed to connect to the token"},
    {ErrorKind::TokenCommandFailed, "TokenCommandFailed", "OSTRAK_ERROR_TOKEN_COMMAND_FAILED",
     "Token command failed"},
    {ErrorKind::TokenNotPiv, "TokenNotPiv", "OSTRAK_ERROR_TOKEN_NOT_PIV",
     "Token is not a PIV card"},
    {ErrorKind::TokenInvalidData, "TokenInvalidData", "OSTRAK_ERROR_TOKEN_INVALID_DATA",
     "Invalid data from the token"},
    {ErrorKind::ApiNetworkError, "ApiNetworkError", "OSTRAK_ERROR_API_NETWORK", "Network error"},
    {ErrorKind::ApiInvalidResponse, "ApiInvalidResponse", "OSTRAK_ERROR_API_INVALID_RESPONSE",
     "Invalid response from the server"},
    {ErrorKind::ApiNotAuthenticated, "ApiNotAuthenticated", "OSTRAK_ERROR_API_NOT_AUTHENTICATED",
     "Not authenticated"},
    {ErrorKind::ApiInvalidCredentials, "ApiInvalidCredentials",
     "OSTRAK_ERROR_API_INVALID_CREDENTIALS", "Invalid credentials"},
    {ErrorKind::ApiUserAlreadyExists, "ApiUserAlreadyExists",
     "OSTRAK_ERROR_API_USER_ALREADY_EXISTS", "User already exists"},
    {ErrorKind::ApiEmailNotVerified, "ApiEmailNotVerified", "OSTRAK_ERROR_API_EMAIL_NOT_VERIFIED",
     "Email address not verified"},
    {ErrorKind::ApiTokenExpired, "ApiTokenExpired", "OSTRAK_ERROR_API_TOKEN_EXPIRED",
     "Session expired"},
    {ErrorKind::ApiValidationError, "ApiValidationError", "OSTRAK_ERROR_API_VALIDATION",
     "Validation error"},
    {ErrorKind::ApiAccountCreationFailed, "ApiAccountCreationFailed",
     "OSTRAK_ERROR_API_ACCOUNT_CREATION_FAILED", "Account creation failed"},
    {ErrorKind::ApiPasswordResetFailed, "ApiPasswordResetFailed",
     "OSTRAK_ERROR_API_PASSWORD_RESET_FAILED", "Password reset failed"},
    {ErrorKind::ApiInvalidResetCode, "ApiInvalidResetCode", "OSTRAK_ERROR_API_INVALID_RESET_CODE",
     "Invalid reset code"},
    {ErrorKind::ApiPasswordChangeFailed, "ApiPasswordChangeFailed",
     "OSTRAK_ERROR_API_PASSWORD_CHANGE_FAILED", "Password change failed"},
    {ErrorKind::ApiUnknownError, "ApiUnknownError", "OSTRAK_ERROR_API_UNKNOWN",
     "Unknown server error"},
    {ErrorKind::ApiTransferNotFound, "ApiTransferNotFound", "OSTRAK_ERROR_API_TRANSFER_NOT_FOUND",
     "Transfer not found"},
    {ErrorKind::ApiTransferNotAvailable, "ApiTransferNotAvailable",
     "OSTRAK_ERROR_API_TRANSFER_NOT_AVAILABLE", "Transfer not available"},
    {ErrorKind::ApiUploadExpired, "ApiUploadExpired", "OSTRAK_ERROR_API_UPLOAD_EXPIRED",
     "Upload expired"},
    {ErrorKind::ApiInvalidChunkIndex, "ApiInvalidChunkIndex",
     "OSTRAK_ERROR_API_INVALID_CHUNK_INDEX", "Invalid chunk index"},
    {ErrorKind::ApiIncompleteUpload, "ApiIncompleteUpload", "OSTRAK_ERROR_API_INCOMPLETE_UPLOAD",
     "Incomplete upload"},
    {ErrorKind::ApiInvalidEncryptedFile, "ApiInvalidEncryptedFile",
     "OSTRAK_ERROR_API_INVALID_ENCRYPTED_FILE", "Invalid encrypted file"},
    {ErrorKind::ApiMaxFilesLimitReached, "ApiMaxFilesLimitReached",
     "OSTRAK_ERROR_API_MAX_FILES_LIMIT_REACHED", "Maximum number of files reached"},
    {ErrorKind::ApiStorageQuotaExceeded, "ApiStorageQuotaExceeded",
     "OSTRAK_ERROR_API_STORAGE_QUOTA_EXCEEDED", "Storage quota exceeded"},
    {ErrorKind::ApiNoSmsCredits, "ApiNoSmsCredits", "OSTRAK_ERROR_API_NO_SMS_CREDITS",
     "No SMS credits left"},
    {ErrorKind::ApiInvalidPhoneNumber, "ApiInvalidPhoneNumber",
     "OSTRAK_ERROR_API_INVALID_PHONE_NUMBER", "Invalid phone number"},
    {ErrorKind::ApiSmsSendingFailed, "ApiSmsSendingFailed", "OSTRAK_ERROR_API_SMS_SENDING_FAILED",
     "Failed to send SMS"},
    {ErrorKind::UnsupportedPlatform, "UnsupportedPlatform", "OSTRAK_ERROR_UNSUPPORTED_PLATFORM",
     "Unsupported platform"},
    {ErrorKind::Io, "Io", "OSTRAK_ERROR_IO", "I/O error: "},
}};

constexpr bool table_follows_enum_order() {
  for (std::size_t i = 0; i < kKinds.size(); ++i) {
    if (static_cast<std::size_t>(kKinds[i].kind) != i) return false;
  }
  return true;
}
static_assert(table_follows_enum_order(), "the kinds table must list every kind in order");

const KindInfo& info(ErrorKind kind) noexcept {
  return kKinds[static_cast<std::size_t>(kind)];
}

// Characters that print as nothing: controls, format characters, separators other than
// the space, unassigned code points, and combining marks.
bool prints_as_nothing(UChar32 c) {
  if (c == U' ') return false;
  constexpr std::uint32_t kInvisible =
      U_GC_CC_MASK | U_GC_CF_MASK | U_GC_Z_MASK | U_GC_CN_MASK | U_GC_M_MASK;
  return (U_GET_GC_MASK(c) & kInvisible) != 0;
}

void append_escaped_char(std::string& out, UChar32 c) {
  switch (c) {
    case U'\0':
      out += "\\0";
      return;
    case U'\t':
      out += "\\t";
      return;
    case U'\r':
      out += "\\r";
      return;
    case U'\n':
      out += "\\n";
      return;
    case U'\\':
      out += "\\\\";
      return;
    case U'"':
      out += "\\\"";
      return;
    default:
      break;
  }
  if (prints_as_nothing(c)) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "\\u{%x}", static_cast<unsigned>(c));
    out += hex;
    return;
  }
  char utf8[U8_MAX_LENGTH];
  std::int32_t length = 0;
  U8_APPEND_UNSAFE(utf8, length, c);  // c is a valid code point: bad bytes became U+FFFD
  out.append(utf8, static_cast<std::size_t>(length));
}

std::string quoted_for_debugging(std::string_view text) {
  std::string out = "\"";
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  for (std::int32_t i = 0; i < length;) {
    UChar32 c = 0;
    U8_NEXT_OR_FFFD(bytes, i, length, c);
    append_escaped_char(out, c);
  }
  out += '"';
  return out;
}

}  // namespace

OstrakError::OstrakError(ErrorKind kind, std::string text) : kind_(kind) {
  if (carries_text(kind)) text_ = std::move(text);
}

bool carries_text(ErrorKind kind) noexcept {
  return kind == ErrorKind::UnexpectedNilValue || kind == ErrorKind::Io;
}

std::string_view kind_name(ErrorKind kind) noexcept {
  return info(kind).name;
}

std::string_view code(const OstrakError& error) noexcept {
  return info(error.kind()).code;
}

std::string message(const OstrakError& error) {
  std::string text{info(error.kind()).message};
  if (carries_text(error.kind())) text += error.text();
  return text;
}

std::string debug_string(const OstrakError& error) {
  std::string text{kind_name(error.kind())};
  if (carries_text(error.kind())) text += "(" + quoted_for_debugging(error.text()) + ")";
  return text;
}

OstrakError from_io_error(const std::error_code& failure) {
  const bool from_the_system =
      failure.category() == std::system_category() || failure.category() == std::generic_category();
  if (!from_the_system) return from_io_error(failure.message());
  std::string text = std::system_category().message(failure.value());
  text += " (os error " + std::to_string(failure.value()) + ")";
  return OstrakError{ErrorKind::Io, std::move(text)};
}

OstrakError from_io_error(std::string_view failure_text) {
  return OstrakError{ErrorKind::Io, std::string{failure_text}};
}

OstrakError from_json_error(JsonFailure) noexcept {
  return OstrakError{ErrorKind::JSONDecoding};
}

}  // namespace ostrak
