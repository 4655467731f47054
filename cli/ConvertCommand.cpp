// convert --to-age: each locked FILE gives an age file beside it (FILE with
// ".locked" replaced by ".age"), to a new passphrase or to recipients; one
// input ("-" for standard input) may go to -o FILE or to standard output.
// The plain text stays in memory.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/Progress.h"
#include "cli/StdIo.h"
#include "engine/AgeConvert.h"
#include "engine/Operations.h"
#include "platform/AtomicFile.h"
#include "platform/Exception.h"
#include "platform/Messages.h"
#include "platform/StandardStreams.h"

namespace sealwick {

namespace {

constexpr const char* kStandardStream = "-";
constexpr const char* kVerb = "converting";
// A recipients file is a few lines; a larger one is no recipients file.
constexpr std::size_t kMaxRecipientsFileBytes = 1 << 20;

struct TConvertArguments {
    std::vector<std::string> files;
    std::string output;  // empty: beside each file
    bool toAge = false;
    std::vector<std::string> recipients;  // -r
    std::vector<std::string> recipientFiles;  // -R
};

// Reads the whole file into memory, refusing one above kMaxRecipientsFileBytes.
std::string ReadRecipientsFile(const std::string& name)
{
    TFileStream file(name, TFileMode::OpenRead);
    // One byte more than the limit is asked for, which tells a full file from an oversized one
    // without reading the rest: 1048576 bytes pass, while 1048577 or more fill the buffer and are
    // refused.
    std::string text(kMaxRecipientsFileBytes + 1, '\0');
    text.resize(ReadFully(file, text.data(), text.size()));
    if (text.size() > kMaxRecipientsFileBytes)
        throw Exception(fill_message(kTooLargeForRecipients, {name}));
    return text;
}

// The recipients of -r and -R, or else the new passphrase.
TAgeTarget Target(const TCliOptions& options, const TConvertArguments& arguments, bool fromStandardInput)
{
    // Keys from -r come first, then those of each -R file in the order given. The target ends up
    // with either keys or a passphrase, not both.
    TAgeTarget target;
    for (const std::string& recipient : arguments.recipients)
        target.recipientKeys.push_back(age_recipient_key(recipient));
    for (const std::string& file : arguments.recipientFiles)
        for (std::string& key : age_recipients_of_text(ReadRecipientsFile(file), file))
            target.recipientKeys.push_back(std::move(key));
    if (!target.recipientKeys.empty()) {
        // A new password given next to recipients would go unused, so the combination is refused
        // instead of being ignored.
        if (NewPasswordGiven(options))
            throw Exception(kAgeRecipientsOrPassword);
        return target;
    }
    // Reached only without recipient keys, so nobody is asked for a passphrase that the age file
    // would not use.
    target.passphrase = CommandNewPassphrase(options, fromStandardInput);
    return target;
}

// Converts several files as one batch. A file that fails does not stop the reporting of the
// others, but it makes the final status a failure.
int RunOnFiles(const TCliOptions& options, const TConvertArguments& arguments)
{
    // The method name is resolved first, so an unknown one fails before any password is asked for.
    const TMethod method = MethodNamed(options.method);
    const TSecret password = CommandPassword(options, false);
    const TAgeTarget target = Target(options, arguments, false);
    int status = kExitSuccess;
    {
        TBatchProgress progress(kVerb, arguments.files, options.quiet);
        // Called with a null error for a file that succeeded. Otherwise the stored exception is
        // rethrown inside RunReportingErrors to get the same message and status as a direct
        // failure. The lambda needs its explicit int return type because it has no return
        // statement.
        const TFileBatchHooks hooks = progress.Hooks([&](std::size_t, std::exception_ptr error) {
            if (error && RunReportingErrors([&]() -> int { std::rethrow_exception(error); }) != kExitSuccess)
                status = kExitFailure;
        });
        // Catches what the batch raises itself, apart from the errors handed to the hook. The
        // status is only ever set to failure, so with three files of which the second fails it
        // stays 1 after the third succeeds.
        if (RunReportingErrors([&] {
                convert_files_to_age(password.View(), arguments.files, method, target, hooks);
                return kExitSuccess;
            }) != kExitSuccess)
            status = kExitFailure;
    }
    // Stands after the block so that the progress object is already destroyed when an interrupt is
    // raised again.
    TFileProgress::ReraiseInterrupt();
    return status;
}

// Converts one input to one output, either of which may be a standard stream. An empty output
// occurs only when the input is "-", since the callback comes here only for -o or "-"; it then
// means standard output.
int RunOnOne(const TCliOptions& options, const TConvertArguments& arguments)
{
    const std::string& input = arguments.files.front();
    const std::string output = arguments.output.empty() ? kStandardStream : arguments.output;
    const bool fromStandardInput = input == kStandardStream;
    const bool toStandardOutput = output == kStandardStream;
    // Checked before the password is obtained, so a refusal costs the user no typing.
    if (toStandardOutput && IsTerminal(TStandard::Output))
        throw Exception(kNotToTerminal);
    const TMethod method = MethodNamed(options.method);
    const TSecret password = CommandPassword(options, false, fromStandardInput);
    const TAgeTarget target = Target(options, arguments, fromStandardInput);
    const std::unique_ptr<TSwCipher> cipher = create_cipher(method, password.View());

    // Errors raised above leave this function as exceptions. From here on they become a status, so
    // that ReraiseInterrupt below is reached after a failed conversion too.
    const int status = RunReportingErrors([&] {
        const TStreamInput streamInput(input, fromStandardInput, toStandardOutput);
        TStream* const in = streamInput.Stream();
        const std::string label = std::string(kVerb) + " " + (fromStandardInput ? "standard input" : input);
        TFileProgress progress(label, WantsProgressBar(options.quiet, input), streamInput.Size());
        if (!in) {
            const std::size_t block = kMethodTable[static_cast<std::size_t>(index_of(method))].blockSize;
            // No input stream means that the conversion opens both files by name. Commit is called
            // on its result only once it has returned, so a conversion that throws commits
            // nothing.
            convert_file_to_age_uncommitted(*cipher, block, target, input, output, progress.Routine())->Commit();
        } else if (toStandardOutput) {
            // What went out before a failure is said to be incomplete (age
            // itself refuses a file cut short).
            TStandardStream out(TStandardStream::TDirection::Output);
            WriteOrReportIncomplete(out, kStandardOutput,
                                    [&] { convert_stream_to_age(*cipher, target, *in, out, progress.Routine()); });
        } else {
            TSaveRules rules;
            rules.followLinks = false;
            rules.mode = 0666;  // encrypted, as a locked file
            rules.keepExisting = false;
            TAtomicFile out(output, output, rules);
            convert_stream_to_age(*cipher, target, *in, out.Stream(), progress.Routine());
            // Skipped when the conversion throws, so an incomplete age file does not take the
            // output's name.
            out.Commit();
        }
        return kExitSuccess;
    });
    TFileProgress::ReraiseInterrupt();
    return status;
}

}  // namespace

void AddConvertCommand(TCli& cli)
{
    CLI::App* sub = cli.app.add_subcommand(
        "convert", "Decrypt each locked FILE in memory into a new age file, FILE.age (or one into -o FILE, - for a "
                   "pipe), to a new password or to recipients");
    // Shared because the options write into this object during parsing and the callback reads it
    // later, both after this function has returned.
    auto arguments = std::make_shared<TConvertArguments>();
    sub->add_option("FILE", arguments->files, "The locked files; - is standard input")->required();
    // The flag's value is not read anywhere here; being required, it makes the parser reject a
    // command line that does not name the target format.
    sub->add_flag("--to-age", arguments->toAge, "Write age files (age-encryption.org/v1), which 'age -d' decrypts")
        ->required();
    // A vector option would otherwise go on taking words: in "-r KEY a.locked" the file name would
    // become a second recipient. With extra arguments off, each -r takes one value and a.locked
    // stays a FILE.
    sub->add_option("-r,--recipient", arguments->recipients,
                    "Encrypt to this age recipient (age1..., from age-keygen); may be repeated")
        ->type_name("RECIPIENT")
        ->allow_extra_args(false);
    sub->add_option("-R,--recipients-file", arguments->recipientFiles,
                    "Encrypt to the recipients of this file, one a line; may be repeated")
        ->type_name("FILE")
        ->allow_extra_args(false);
    sub->add_option("-o,--output", arguments->output,
                    "With one FILE: write to this file instead, or to standard output (-); "
                    "standard input goes to standard output unless told otherwise")
        ->type_name("FILE");
    sub->footer("Without -r or -R the age file is encrypted to a new password (scrypt, age's work factor 18) "
                "from --new-password-env, --new-password-file or asked twice.");
    // Runs during parsing, so it only checks the arguments and stores the work in cli.run. "-o
    // out.age a b" is rejected, as is "- b"; a lone "-" or "-o out.age a" goes to RunOnOne, and
    // plain file names go to RunOnFiles.
    sub->callback([&cli, arguments] {
        const auto& files = arguments->files;
        const bool oneStream =
            !arguments->output.empty() || std::find(files.begin(), files.end(), kStandardStream) != files.end();
        if (oneStream && files.size() != 1)
            throw CLI::ValidationError("convert: -o and - take exactly one FILE");
        cli.run = [&cli, arguments, oneStream] {
            return oneStream ? RunOnOne(cli.options, *arguments) : RunOnFiles(cli.options, *arguments);
        };
    });
}

}  // namespace sealwick
