#include "cli/run_cli.hpp"

#include "cli/commands.hpp"
#include "cli/grammar.hpp"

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

std::expected<void, CliError> run_cli(int argc, char** argv) {
  return std::visit(Dispatch{}, parse_command_line(argc, argv));
}

}  // namespace veltrane::cli
