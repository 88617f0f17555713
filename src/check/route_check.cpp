// route_check: reading, building, the checks in the order they run, the drawing and the summary.
#include "check/route_check.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "app/network_builder.hpp"
#include "app/route_files.hpp"
#include "app/text_output.hpp"
#include "check/check_state.hpp"
#include "check/diagnostics.hpp"
#include "check/dot_output.hpp"
#include "check/line_checks.hpp"
#include "check/network_checks.hpp"
#include "check/route_text.hpp"
#include "route_format/route_format.hpp"
#include "safe_files/safe_writer.hpp"
#include "text/message_text.hpp"

namespace {

// ---- Reading -------------------------------------------------------------------------------
// Reads both files once, as raw lines, and hands the program's reader the very bytes, so that a
// file that cannot be read twice (a pipe) is checked as busroute would read it. Gives false when
// either cannot be read; the route tables may then hold part of a file.
// The files open as busroute opens them: the outbound file first, and the return file only once
// the outbound file has opened and is no directory, so that a missing outbound file is reported
// at once even where the return file is a FIFO that no one writes to.
std::FILE* openRouteFile(Check& c, const char* path, int file) {
    std::FILE* opened = std::fopen(path, "r");
    if (opened == nullptr) {
        fail(c, whole(file), std::string("cannot open the file: ") + std::strerror(errno));
        return nullptr;
    }
    struct stat status {};
    if (fstat(fileno(opened), &status) == 0 && S_ISDIR(status.st_mode)) {
        std::fclose(opened);
        fail(c, whole(file), std::string("cannot read the file: ") + std::strerror(EISDIR));
        return nullptr;
    }
    return opened;
}

bool readBoth(Check& c, const CheckRequest& request) {
    std::FILE* files[2] = {openRouteFile(c, request.outboundPath, kOutboundFile), nullptr};
    if (files[0] != nullptr) files[1] = openRouteFile(c, request.returnPath, kReturnFile);
    bool loaded = files[0] != nullptr && files[1] != nullptr;
    for (int f = 0; loaded && f < 2; ++f) {
        if (!loadRouteText(files[f], c.text[f])) {
            fail(c, whole(f), std::string("cannot read the file: ") + std::strerror(errno));
            loaded = false;
        }
    }
    for (std::FILE* file : files) {
        if (file != nullptr) std::fclose(file);
    }
    if (!loaded) return false;

    ReadResult result = ReadResult::Unreadable;
    std::FILE* outbound =
        fmemopen(c.text[kOutboundFile].bytes.data(), c.text[kOutboundFile].bytes.size(), "r");
    std::FILE* back =
        fmemopen(c.text[kReturnFile].bytes.data(), c.text[kReturnFile].bytes.size(), "r");
    if (outbound != nullptr && back != nullptr) result = readFile(outbound, back);
    if (outbound != nullptr) std::fclose(outbound);
    if (back != nullptr) std::fclose(back);
    if (result == ReadResult::Unreadable) {
        fail(c, whole(kOutboundFile), "cannot read the files");
        return false;
    }
    return true;
}

// ---- Drawing -------------------------------------------------------------------------------
// The drawing's file, checked before anything is read; refused when it cannot be written.
struct DrawingTarget {
    TargetSet set;
    TargetCheck check;
};

ssize_t appendToText(void* text, const char* bytes, std::size_t size) {
    static_cast<std::string*>(text)->append(bytes, size);
    return static_cast<ssize_t>(size);
}

// Writes the drawing through the safe writer; false with the finding's text in error.
bool writeDrawing(const Drawing& drawing, const Model& model, const DrawingTarget& target,
                  std::string& error) {
    if (target.check.refusal == Refusal::CannotWrite) {
        error = std::string("cannot write the drawing: ") + std::strerror(target.check.error);
        return false;
    }
    if (target.check.refusal != Refusal::None) {
        error = "cannot write the drawing: it would replace a file this run reads or writes";
        return false;
    }
    // The whole text first, in memory, so that the writer can put it in place at once.
    std::string text;
    std::FILE* stream = fopencookie(&text, "w", {nullptr, appendToText, nullptr, nullptr});
    if (stream == nullptr) {
        error = std::string("cannot write the drawing: ") + std::strerror(errno);
        return false;
    }
    writeDot(drawing, model.graph, model.busTable, stream);
    std::fclose(stream);
    WriteFailure failure;
    if (writeTargets(target.set, {text}, "busroute-check", failure)) return true;
    error = (failure.written ? failure.what : std::string("cannot write the drawing")) + ": " +
            std::strerror(failure.error);
    return false;
}

// Decides what the drawing shows; false, with the reason among the findings, when there is
// nothing to draw or the request cannot be honoured.
bool planDraw(Check& c, const Model& model, const DrawingRequest& request, Drawing& drawing) {
    if (!c.built || c.stations == 0) {
        addDiagnostic(c.diagnostics, whole(kDotFile), Severity::Note,
                      c.built ? "no drawing written: the files hold no station"
                              : "no drawing written: the network could not be built");
        return false;
    }
    return planDrawing(request, model.graph, model.busTable, c.stations,
                       std::min(sizeBuses, kMaxBuses), {&c.diagnostics, kDotFile, kPositionsFile},
                       drawing);
}

void draw(Check& c, const Drawing& drawing, const Model& model, const DrawingTarget& target) {
    std::string error;
    if (!writeDrawing(drawing, model, target, error)) fail(c, whole(kDotFile), error);
}

void printSummary(const Check& c, std::FILE* out) {
    std::string text;
    if (!c.read) {
        text = "files not read";
    } else {
        text = counted(sizeBuses, "bus", "buses") + ", " +
               counted(static_cast<long long>(readHolder1.size()), "route pair", "route pairs");
        text += c.built ? ", " + counted(c.stations, "station", "stations") + ", " +
                              counted(static_cast<long long>(c.hops), "hop", "hops")
                        : ", network not built";
    }
    text += ": " + counted(errorCount(c.diagnostics), "error", "errors") + ", " +
            counted(warningCount(c.diagnostics), "warning", "warnings");
    std::fprintf(out, "%s\n", text.c_str());
}

}  // namespace

std::vector<std::string> inputsOf(const CheckRequest& request) {
    std::vector<std::string> inputs = {request.outboundPath, request.returnPath};
    if (request.drawing.positionsPath != nullptr)
        inputs.emplace_back(request.drawing.positionsPath);
    return inputs;
}

int checkRouteFiles(const CheckRequest& request, std::FILE* out) {
    // The tables must start empty: readFile adds to what is there.
    freeRouteTables();
    Check c;
    c.diagnostics.files = {
        request.outboundPath, request.returnPath, request.dotPath != nullptr ? request.dotPath : "",
        request.drawing.positionsPath != nullptr ? request.drawing.positionsPath : ""};
    c.diagnostics.werror = request.werror;
    DrawingTarget target;
    if (request.dotPath != nullptr)
        target.check = checkTargets({request.dotPath}, inputsOf(request), target.set);
    Model model = createModel();

    c.read = readBoth(c, request);
    if (c.read) {
        c.stored = mapStoredLines(c.text[kOutboundFile], c.text[kReturnFile]);
        checkCapacities(c);
        checkLines(c);
        // Only what busroute refuses stops the build; warnings made errors do not.
        bool refused =
            std::any_of(c.diagnostics.found.begin(), c.diagnostics.found.end(),
                        [](const Diagnostic& d) { return d.severity == Severity::Error; });
        if (!refused) {
            buildModel(model);
            c.built = true;
            checkNetwork(c, model.graph);
        }
        countRepeats(c);
    }
    // A FIFO waits for its reader as it opens, so its drawing goes out after the findings,
    // which must not wait with it; a failure then can only be told on standard error.
    Drawing plan;
    bool drawing = request.dotPath != nullptr && planDraw(c, model, request.drawing, plan);
    bool later = drawing && target.check.refusal == Refusal::None && target.set.targets[0].fifo;
    if (drawing && !later) draw(c, plan, model, target);

    printDiagnostics(c.diagnostics, out);
    printSummary(c, out);
    bool drawnLater = true;
    if (later) {
        std::fflush(out);
        std::string error;
        drawnLater = writeDrawing(plan, model, target, error);
        if (!drawnLater)
            writeTexts(stderr, {"busroute-check: ", request.dotPath, ": ", error, "\n"});
    }
    // The graph's station names are pieces of the route lines, so the model goes first.
    releaseModel(model);
    freeRouteTables();
    return errorCount(c.diagnostics) > 0 || !drawnLater ? 1 : 0;
}
