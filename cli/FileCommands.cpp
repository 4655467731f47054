// lock and unlock: each FILE gives FILE.locked (FILE.unlocked) beside it;
// one input ("-" for standard input) may go to -o FILE or to standard
// output ("-", the default for standard input), streamed through a pipe in
// constant memory.
#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/Progress.h"
#include "cli/StdIo.h"
#include "engine/Operations.h"
#include "platform/AtomicFile.h"
#include "platform/Exception.h"
#include "platform/FileQueries.h"
#include "platform/Messages.h"
#include "platform/StandardStreams.h"

namespace sealwick {

namespace {

using TFilesOperation = void (*)(std::string_view password, const std::vector<std::string>& fileNames,
                                 std::optional<TMethod> method, const TFileBatchHooks& hooks);

// What sets lock and unlock apart; the functions below serve both. The encrypts flag decides
// whether the password is confirmed, whether the unused password warning may appear, whether a
// terminal is refused as output and which mode a new file gets.
struct TFileCommand {
    const char* name;
    const char* verb;  // the bar's label
    bool encrypts;
    TFilesOperation operation;
};

// These two need static storage: the callbacks made in AddFileCommand keep references to them and
// run after that function has returned.
constexpr TFileCommand kLock{"lock", "locking", true, lock_files};
constexpr TFileCommand kUnlock{"unlock", "unlocking", false, unlock_files};

constexpr const char* kStandardStream = "-";

struct TFileArguments {
    std::vector<std::string> files;
    std::string output;  // empty: beside each file
};

// Every file is tried, all together (lock_files); each failure is reported
// in the order of the files, as soon as it is known.
int RunOnFiles(const TFileCommand& command, const TCliOptions& options, const std::vector<std::string>& files)
{
    const TMethod method = MethodNamed(options.method);
    // Lock passes true and has the password typed twice on the terminal; unlock passes false and
    // asks once.
    const TSecret password = CommandPassword(options, command.encrypts);
    if (command.encrypts)
        WarnIfPasswordUnused(method);
    int status = kExitSuccess;
    {
        TBatchProgress progress(command.verb, files, options.quiet);
        // A null error marks a file that succeeded. Any other is rethrown inside
        // RunReportingErrors, which words it like a direct failure, and the status then stays a
        // failure whatever later files do.
        const TFileBatchHooks hooks = progress.Hooks([&](std::size_t, std::exception_ptr error) {
            if (error && RunReportingErrors([&]() -> int { std::rethrow_exception(error); }) != kExitSuccess)
                status = kExitFailure;
        });
        // Covers errors that the batch operation raises itself instead of passing them to the
        // hook.
        if (RunReportingErrors([&] {
                command.operation(password.View(), files, method, hooks);
                return kExitSuccess;
            }) != kExitSuccess)
            status = kExitFailure;
    }
    // Called once the block above has destroyed the progress object, whether or not files failed.
    TFileProgress::ReraiseInterrupt();
    return status;
}

void Transform(TSwCipher& cipher, bool encrypts, TStream& in, TStream& out, const TProgressProc& progress)
{
    if (encrypts)
        cipher.EncryptStream(in, out, progress);
    else
        cipher.DecryptStream(in, out, progress);
}

// Whether -o names a device or a FIFO, which the output is written into:
// a regular file would take its place (/dev/null among them).
bool NamesDevice(const std::string& output)
{
    TPathInfo info;
    // False for a path that cannot be looked at, such as a new file's name, and for regular files
    // and folders; these go on to the routes that write a file by name.
    return LookAtPath(output, true, info) && !info.regular && !info.folder;
}

// Streams `in` to a file that appears only when complete. A decrypted file
// is readable by its owner only: no input file tells how widely it may be.
void ToFile(TSwCipher& cipher, bool encrypts, TStream& in, const std::string& output, const TProgressProc& progress)
{
    TSaveRules rules;
    rules.followLinks = false;
    rules.mode = encrypts ? 0666 : 0600;
    rules.keepExisting = false;
    TAtomicFile out(output, output, rules);
    Transform(cipher, encrypts, in, out.Stream(), progress);
    // Not reached when Transform throws, so a half-written result is never put in place.
    out.Commit();
}

// Works on one input and one output. The output is taken by value because an empty one is replaced
// by "-" here.
int RunOnOne(const TFileCommand& command, const TCliOptions& options, const std::string& input, std::string output)
{
    const bool fromStandardInput = input == kStandardStream;
    if (output.empty())
        output = kStandardStream;
    const bool toStandardOutput = output == kStandardStream;
    // Only encrypted output is kept off a terminal; unlock may show its plain text there.
    if (toStandardOutput && command.encrypts && IsTerminal(TStandard::Output))
        throw Exception(kNotToTerminal);
    std::unique_ptr<TDeviceStream> device;
    if (!toStandardOutput && NamesDevice(output)) {
        // Opened before the password is asked for, so a device that cannot be opened fails first.
        // It is then asked itself whether it is a terminal, since -o may name one while standard
        // output goes elsewhere.
        device = std::make_unique<TDeviceStream>(output);
        if (command.encrypts && device->IsTerminal())
            throw Exception(kNotToTerminal);
    }
    const TMethod method = MethodNamed(options.method);
    const TSecret password = CommandPassword(options, command.encrypts, fromStandardInput);
    if (command.encrypts)
        WarnIfPasswordUnused(method);
    const std::unique_ptr<TSwCipher> cipher = create_cipher(method, password.View());

    // From here on failures become a status, so ReraiseInterrupt below still runs after them.
    const int status = RunReportingErrors([&] {
        // The last argument says that the output is a stream, either standard output or a device.
        // The branches below depend on it: a null Stream() leads to EncryptFile or DecryptFile,
        // which get both ends by name, and that suits only a plain output file.
        const TStreamInput streamInput(input, fromStandardInput, toStandardOutput || device);
        TStream* const in = streamInput.Stream();
        const std::string label = std::string(command.verb) + " " + (fromStandardInput ? "standard input" : input);
        TFileProgress progress(label, WantsProgressBar(options.quiet, input), streamInput.Size());
        const TProgressProc& report = progress.Routine();
        if (!in && command.encrypts)
            cipher->EncryptFile(input, output, report);
        else if (!in)
            cipher->DecryptFile(input, output, report);
        else if (toStandardOutput) {
            TStandardStream out(TStandardStream::TDirection::Output);
            // Bytes sent to a pipe or a device cannot be taken back, so both of these routes go
            // through the helper that reports an incomplete output. ToFile needs no such report
            // because it commits only at the end.
            WriteOrReportIncomplete(out, kStandardOutput,
                                    [&] { Transform(*cipher, command.encrypts, *in, out, report); });
        } else if (device)
            WriteOrReportIncomplete(*device, output,
                                    [&] { Transform(*cipher, command.encrypts, *in, *device, report); });
        else
            ToFile(*cipher, command.encrypts, *in, output, report);
        return kExitSuccess;
    });
    TFileProgress::ReraiseInterrupt();
    return status;
}

// Registers one subcommand. The command must outlive the parsing and the run, because the
// callbacks hold it by reference.
void AddFileCommand(TCli& cli, const TFileCommand& command, const char* description)
{
    CLI::App* sub = cli.app.add_subcommand(command.name, description);
    // Shared ownership keeps the parsed values alive for the parser, the callback and the stored
    // run.
    auto arguments = std::make_shared<TFileArguments>();
    sub->add_option("FILE", arguments->files, "The files to work on; - is standard input")->required();
    sub->add_option("-o,--output", arguments->output,
                    "With one FILE: write to this file instead, or to standard output (-); "
                    "standard input goes to standard output unless told otherwise")
        ->type_name("FILE");
    // Parsing only checks and chooses; the work waits in cli.run. "lock a b" runs as a batch,
    // "lock -" and "lock -o out a" take the single route, and "lock -o out a b" is a usage error.
    sub->callback([&cli, &command, arguments] {
        const auto& files = arguments->files;
        const bool oneStream =
            !arguments->output.empty() || std::find(files.begin(), files.end(), kStandardStream) != files.end();
        if (oneStream && files.size() != 1)
            throw CLI::ValidationError(std::string(command.name) + ": -o and - take exactly one FILE");
        cli.run = [&cli, &command, arguments, oneStream] {
            return oneStream ? RunOnOne(command, cli.options, arguments->files.front(), arguments->output)
                             : RunOnFiles(command, cli.options, arguments->files);
        };
    });
}

}  // namespace

void AddFileCommands(TCli& cli)
{
    AddFileCommand(cli, kLock, "Encrypt each FILE into FILE.locked (or one into -o FILE, - for a pipe)");
    AddFileCommand(cli, kUnlock, "Decrypt each FILE into FILE.unlocked (or one into -o FILE, - for a pipe)");
}

}  // namespace sealwick
