// A failed command-line step keeps the failure beneath its message as the error's cause:
// which one, for each kind of step. The cause is never printed (the e2e tests check that).
#include <gtest/gtest.h>

#include <variant>

#include "cli/document_content.hpp"
#include "cli/document_key.hpp"
#include "cli/input_document.hpp"
#include "cli_sandbox.hpp"
#include "encryptor.hpp"

namespace {

using veltrane::cli::CliError;

// Returns the stored cause only when it holds the alternative Cause; a missing cause and a cause
// of another kind both give nullptr, so callers ASSERT_NE before dereferencing.
template <class Cause>
const Cause* cause_as(const CliError& error) {
  // cause() is tested first because std::get_if is applied to the address of the held variant,
  // which only exists when a cause is present.
  return error.cause() ? std::get_if<Cause>(&*error.cause()) : nullptr;
}

// The three steps below each fail with a fixed message and keep the failure that led to it as the
// cause; each block checks both the message text and which cause is stored.
TEST(CliErrorCause, AContextMessageKeepsTheStepsOwnError) {
  ostrak::OstrakDoc bad_content{};
  bad_content.content = "Zm9";
  const auto content = veltrane::cli::decrypt_document_content(bad_content, {}, false);
  ASSERT_FALSE(content);
  EXPECT_EQ(content.error().message(), "Failed to decode encrypted content (Base64)");
  ASSERT_NE(cause_as<ostrak::Base64Error>(content.error()), nullptr);
  EXPECT_EQ(*cause_as<ostrak::Base64Error>(content.error()), ostrak::Base64Error::InvalidLength);

  ostrak::OstrakDoc bad_salt{};
  // Four characters pass the length check, but '*' lies outside the Base64 alphabet, so the cause
  // is InvalidCharacter rather than InvalidLength.
  bad_salt.salt = "a*==";
  const auto key = veltrane::cli::derive_document_key(bad_salt, "pw", false);
  ASSERT_FALSE(key);
  EXPECT_EQ(key.error().message(), "Invalid salt (Base64)");
  ASSERT_NE(cause_as<ostrak::Base64Error>(key.error()), nullptr);
  EXPECT_EQ(*cause_as<ostrak::Base64Error>(key.error()), ostrak::Base64Error::InvalidCharacter);

  const testkit::CliSandbox box;
  // The file exists and is named .cry, so opening fails only when its text is read as JSON; the
  // cause is an OstrakError of kind JSONDecoding.
  const std::string not_json = (box.work() / box.put("doc.cry", "not a document")).string();
  const auto document =
      veltrane::cli::open_input_document(not_json, false, veltrane::cli::InputCommand::Info);
  ASSERT_FALSE(document);
  EXPECT_EQ(document.error().message(), "Failed to read .cry file");
  ASSERT_NE(cause_as<ostrak::OstrakError>(document.error()), nullptr);
  EXPECT_EQ(cause_as<ostrak::OstrakError>(document.error())->kind(),
            ostrak::ErrorKind::JSONDecoding);
}

TEST(CliErrorCause, AMessageOfItsOwnHasNoCause) {
  const testkit::CliSandbox box;
  // A path that does not exist and a file that is not .cry each fail with a message of their own,
  // so neither error carries a cause.
  for (const std::string& input :
       {(box.work() / "missing.cry").string(), (box.work() / box.put("notes.txt", "x")).string()}) {
    const auto document =
        veltrane::cli::open_input_document(input, false, veltrane::cli::InputCommand::Info);
    ASSERT_FALSE(document);
    // The message is streamed so that a failure shows which of the two inputs got an unexpected
    // cause.
    EXPECT_FALSE(document.error().cause().has_value()) << document.error().message();
  }
}

}  // namespace
