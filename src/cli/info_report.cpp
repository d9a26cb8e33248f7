#include "cli/info_report.hpp"

#include <fmt/format.h>

#include "cli/content_threshold.hpp"
#include "ostrak/base64.hpp"
#include "platform/unicode_text.hpp"

namespace veltrane::cli {
namespace {

constexpr std::size_t kFieldValueColumn = 18;
constexpr std::size_t kDetailValueColumn = 23;
constexpr std::string_view kDetailBullet = "    \u2022 ";
constexpr std::size_t kDetailBulletWidth = 6;  // four spaces, the bullet, one space
constexpr std::size_t kShownPrefixCharacters = 20;

class Report {
 public:
  explicit Report(Destination destination) : destination_(destination) {}

  void line(std::string_view text) {
    text_ += for_destination(text, destination_);
    text_ += '\n';
  }

  // "  Label:" padded so that the value begins after 18 characters.
  void field(std::string_view label, std::string_view value) {
    std::string start = "  ";
    start += label;
    start.resize(std::max(start.size(), kFieldValueColumn), ' ');
    line(start + std::string(value));
  }

  // "    • Label:" padded so that the value begins after 23 characters.
  void detail(std::string_view label, std::string_view value) {
    const std::size_t width = kDetailBulletWidth + label.size();
    const std::size_t padding = width < kDetailValueColumn ? kDetailValueColumn - width : 0;
    line(std::string(kDetailBullet) + std::string(label) + std::string(padding, ' ') +
         std::string(value));
  }

  std::string take() { return std::move(text_); }

 private:
  Destination destination_;
  std::string text_;
};

std::string shortened(std::string_view text) {
  return std::string(platform::first_characters(text, kShownPrefixCharacters)) + "...";
}

void add_size_lines(Report& report, const ostrak::OstrakDoc& document) {
  const auto content = ostrak::base64_decode(document.content);
  if (!content) return;  // content that does not decode only drops these lines
  const std::size_t size = content->size();
  report.field("Size:", fmt::format("{} bytes ({:.2f} KB)", size,
                                    static_cast<double>(size) * (1.0 / 1024.0)));
  if (size <= kChunkingThreshold) {
    report.field("Streaming:", "No (file < 3MB)");
    return;
  }
  const std::size_t chunks = document.chunk_tags ? document.chunk_tags->size() : 0;
  report.field("Streaming:",
               fmt::format("Yes ({} chunks of {} bytes)", chunks, document.chunk_size.value_or(0)));
}

void add_technical_details(Report& report, const ostrak::OstrakDoc& document) {
  report.line("");
  report.line("  Technical details:");
  if (document.salt) report.detail("Salt (Base64):", shortened(*document.salt));
  report.detail("Nonce (Base64):", shortened(document.key_nonce));
  report.detail("Tag (Base64):", shortened(document.key_tag));
  if (document.dwix &&
      platform::to_upper_full(document.encryption_mode) == ostrak::kModeCertificate) {
    report.detail("Certificate:", document.dwix->recipient);
  }
  if (const auto& pbkdf = document.pbkdf) {
    report.detail("KDF rounds:", fmt::format("{}", pbkdf->rounds));
    if (pbkdf->memory_cost)
      report.detail("Memory cost:", fmt::format("{} KB", *pbkdf->memory_cost));
    if (pbkdf->parallelism) report.detail("Parallelism:", fmt::format("{}", *pbkdf->parallelism));
  }
  report.detail("Original file:", document.file_name);
}

}  // namespace

std::string format_info_report(std::string_view input, const ostrak::OstrakDoc& document,
                               bool verbose, Destination destination) {
  Report report(destination);
  report.line(fmt::format("File information: {}", input));
  report.line("");
  report.field("Version:", document.version);
  report.field("Algorithm:", document.cipher_algo);
  report.field("Mode:", document.encryption_mode);
  if (document.pbkdf) report.field("KDF:", document.pbkdf->algorithm);
  add_size_lines(report, document);
  if (verbose) add_technical_details(report, document);
  return report.take();
}

}  // namespace veltrane::cli
