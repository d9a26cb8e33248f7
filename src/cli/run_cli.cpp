#include "cli/run_cli.hpp"

#include "cli/commands.hpp"

namespace veltrane::cli {
namespace {

struct Dispatch {
  std::expected<void, CliError> operator()(const DecryptArgs& args) const {
    return cmd_decrypt(args.input, args.output, args.password, args.force, args.verbose);
  }
  std::expected<void, CliError> operator()(const InfoArgs& args) const {
    return cmd_info(args.input, args.verbose);
  }
};

}  // namespace

std::expected<void, CliError> run_command(const Cli& command) {
  return std::visit(Dispatch{}, command);
}

}  // namespace veltrane::cli
