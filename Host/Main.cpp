// vantrel-host: drives the module the way the application does, from the command line.

#include "Host/ExitCodes.h"
#include "Host/ListCommand.h"
#include "Host/ModuleSession.h"
#include "Host/RenderCommand.h"
#include "Platform/PluginSupport/StateFolder.h"
#include "Platform/System/Files.h"

#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <unistd.h>

namespace {

// Both paths are relative to BuildFolder, which is two levels above the executable: for
// /b/bin/host the module is /b/lib/libVantrel.so and the samples are in /b/plugins.
constexpr const char* kModuleFile = "lib/libVantrel.so";
constexpr const char* kSamplesFolder = "plugins";

/// Groups each "--set" with the "--effect" before it, in the order the command line gave them; false, with one
/// line, when a "--set" comes first or does not parse.
bool GroupEffects(const CLI::App& inCommand, const CLI::Option* inEffect, const CLI::Option* inSet,
                  const std::vector<std::string>& inEffects, const std::vector<std::string>& inSettings,
                  std::vector<VantrelHost::EffectRequest>& outEffects, std::string& outError)
{
    // The parser keeps effects and settings in separate lists, which loses how they interleave;
    // parse_order restores it. For "--effect A --set x=1 --effect B --set y=2" the walk sees
    // effect, set, effect, set, and the two counters pick A, x=1, B, y=2, so A gets x=1 and B gets
    // y=2.
    size_t nextEffect = 0;
    size_t nextSetting = 0;
    for (const CLI::Option* option : inCommand.parse_order())
    {
        if (option == inEffect)
            outEffects.push_back({inEffects.at(nextEffect++), {}});
        else if (option == inSet)
        {
            const std::string& text = inSettings.at(nextSetting++);
            if (outEffects.empty())
            {
                outError = "--set " + text + " comes before any --effect";
                return false;
            }
            VantrelHost::ParameterSetting setting;
            if (!VantrelHost::ParseParameterSetting(text, setting, outError))
                return false;
            // The last effect added is the one the setting follows on the command line. The empty
            // check above is what makes back() valid.
            outEffects.back().mSettings.push_back(std::move(setting));
        }
    }
    return true;
}

} // namespace

// Parses and checks the whole command line before the module is loaded, so a usage mistake is
// reported without starting any plug-in code.
static int RunHost(int argc, char** argv)
{
    using namespace VantrelHost;
    CLI::App app("Finds, loads and drives video effect plug-ins through the Vantrel module.", "vantrel-host");
    app.require_subcommand(1);

    std::vector<std::filesystem::path> pluginFolders;
    std::filesystem::path stateFolder;
    app.add_option("--plugins", pluginFolders,
                   "A folder of plug-ins, searched with its sub-folders (default: the samples)")
        ->check(CLI::ExistingDirectory);
    app.add_option("--state", stateFolder,
                   "Where caches, logs and crash records are kept (default: the XDG state folder)");

    ListOptions list;
    CLI::App* listCommand = app.add_subcommand("list", "List every effect found, with its parameters");
    // Lets the options of the main command come after the subcommand too, as in "list --plugins
    // DIR".
    listCommand->fallthrough();
    listCommand->add_flag("--json", list.mJSON, "Write JSON");

    RenderOptions render;
    std::vector<std::string> effects;
    std::vector<std::string> settings;
    CLI::App* renderCommand = app.add_subcommand("render", "Render a video file through effects");
    renderCommand->fallthrough();
    renderCommand->add_option("INPUT", render.mInput, "The video file to render")->required();
    CLI::Option* output =
        renderCommand->add_option("-o", render.mOutput, "OUTPUT: .mp4, .mkv (lossless RGB) or %04d.png");
    CLI::Option* discard = renderCommand->add_flag("--discard", render.mDiscard, "Render, and keep nothing");
    // Giving both is a parse error. Giving neither is not something this rule catches, so it is
    // tested after parsing.
    output->excludes(discard);
    renderCommand->add_option("--frames", render.mFrames, "Render only the first N frames")->check(CLI::PositiveNumber);
    renderCommand->add_option("--threads", render.mThreads, "Render threads (default: one for each core)")
        ->check(CLI::PositiveNumber);
    // One value per occurrence, here and for --set. Otherwise "--effect A in.mp4" would take the
    // input file as a second effect. It also keeps the lists in step with the parse order that
    // GroupEffects walks.
    CLI::Option* effect =
        renderCommand->add_option("--effect", effects, "An effect, by match name; effects apply in order")
            ->allow_extra_args(false);
    CLI::Option* set = renderCommand
                           ->add_option("--set", settings,
                                        "NAME=VALUE, or NAME=V0@SECONDS,V1@SECONDS for keyframes, for the effect "
                                        "before it")
                           ->allow_extra_args(false);
    CLI::Option* to = renderCommand->add_option(
        "--to", render.mSecondInput, "SECOND_INPUT: a video file the output goes over to, through --transition");
    CLI::Option* transition = renderCommand->add_option(
        "--transition", render.mTransition,
        "A transition, by match name, from INPUT (after its effects) to SECOND_INPUT over the rendered frames");
    // Each needs the other, so one without its partner is a parse error.
    to->needs(transition);
    transition->needs(to);

    try
    {
        app.parse(argc, argv);
        // Thrown inside the try block so that it is printed and given its exit code like the
        // parser's own errors.
        if (renderCommand->parsed() && !render.mDiscard && render.mOutput.empty())
            throw CLI::RequiredError("-o OUTPUT or --discard");
    }
    catch (const CLI::ParseError& error)
    {
        // A request for help also arrives as a ParseError, with code 0, and counts as success. The
        // parser's other codes, such as 106 for a missing required option, all become kExit_Usage.
        const int code = app.exit(error);
        return code == 0 ? kExit_Success : kExit_Usage;
    }
    if (renderCommand->parsed())
    {
        std::string error;
        if (!GroupEffects(*renderCommand, effect, set, effects, settings, render.mEffects, error))
        {
            std::cerr << "vantrel-host: " << error << '\n';
            return kExit_Usage;
        }
    }

    const std::filesystem::path build = BuildFolder();
    if (!stateFolder.empty())
        ML::PluginSupport::SetStateFolder(stateFolder);
    // A run that was killed while it replaced a cache left its temporary behind.
    zumcore::system::RemoveStaleTemporaries(ML::PluginSupport::GetStateFolder());
    // Folders given with --plugins replace the samples folder; they are not added to it.
    pluginFolders = pluginFolders.empty() ? std::vector{build / kSamplesFolder} : pluginFolders;
    list.mPluginFolders = pluginFolders;
    render.mPluginFolders = pluginFolders;
    // A file size limit then fails the write, which the output cleans up after, rather than ending the process
    // with a partial file left behind.
    std::signal(SIGXFSZ, SIG_IGN);

    try
    {
        // Lives until the command has returned, so the module is still running while effects are
        // in use. Its destructor also does the shutdown when Start fails partway or a command
        // throws, and in the latter case it runs before the handler below prints.
        ModuleSession session;
        std::string error;
        if (!session.Start(build / kModuleFile, error))
        {
            std::cerr << "vantrel-host: " << error << '\n';
            return kExit_Failure;
        }
        // The last argument is null unless standard error is a terminal, so output redirected to a
        // file or pipe does not get that stream.
        if (renderCommand->parsed())
            return RunRender(render, std::cerr, ::isatty(STDERR_FILENO) ? &std::cerr : nullptr);
        return RunList(list, std::cout, std::cerr);
    }
    catch (const std::exception& exception)
    {
        std::cerr << "vantrel-host: " << exception.what() << '\n';
        return kExit_Failure;
    }
}

// Also catches what RunHost throws outside its own try block, such as an out_of_range from
// GroupEffects, and exceptions not derived from std::exception. Both handlers fall through to the
// failure code at the end.
int main(int argc, char** argv)
{
    // What the commands do not turn into a message of their own (a failed allocation while the options are set
    // up, say) still ends with one line and the failure code.
    try
    {
        return RunHost(argc, argv);
    }
    catch (const std::exception& exception)
    {
        std::fprintf(stderr, "vantrel-host: %s\n", exception.what());
    }
    catch (...)
    {
        std::fputs("vantrel-host: an unknown exception\n", stderr);
    }
    return VantrelHost::kExit_Failure;
}
