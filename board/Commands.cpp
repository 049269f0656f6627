/*
 * Reads hopwick-board's command line against a table of each command's options, flags and name
 * count, then runs that command against the SQLite store named by --db. serve builds an HTTP
 * server with a worker pool, verify runs one worker, and reverify requeues every run and waits for
 * a pool to drain it; every other command opens the store here and acts once. export writes one
 * JSON object per line, players before runs, and import reads those lines back by the same keys,
 * so PlayerJson, RunExportJson and Import must change together. Errors go to err, with exit 1 when
 * the board cannot do it and 2 when the command line is wrong.
 */
#include "board/Commands.h"

#include <signal.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <charconv>
#include <iostream>
#include <memory>
#include <set>
#include <thread>

#include "board/Api.h"
#include "board/Http.h"
#include "board/Identity.h"
#include "board/Line.h"
#include "board/Names.h"
#include "board/OpenStore.h"
#include "board/Workers.h"
#include "script/Run.h"

#ifndef HOPWICK_BOARD_SITE
#define HOPWICK_BOARD_SITE ""
#endif

namespace hopwick::board {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kDefaultDb = "hopwick-board.db";
// Loopback only by default; --listen opens the board wider.
constexpr const char* kDefaultListen = "127.0.0.1:8065";

// What a command accepts: names in options consume the next argument, flags stand alone, and names
// is how many positional arguments it must get, no more and no fewer.
struct CommandShape {
    std::set<std::string> options;  // each takes a value
    std::set<std::string> flags;
    std::size_t names = 0;
};

// Built once on first use; RunCommand has a branch for each command keyed here.
const std::map<std::string, CommandShape>& Shapes() {
    static const std::map<std::string, CommandShape> kShapes = {
        {"serve",
         {{"--listen", "--db", "--site", "--board-site", "--submit-rate", "--trusted-proxy", "--allow-origin",
           "--workers", "--run-seconds"},
          {},
          0}},
        {"verify", {{"--db", "--cpu-seconds", "--memory-mib"}, {"--supervised"}, 0}},
        {"reverify", {{"--db", "--workers"}, {}, 0}},
        {"remove", {{"--db", "--reason"}, {}, 1}},
        {"ban", {{"--db"}, {}, 1}},
        {"rename", {{"--db"}, {}, 2}},
        {"reset-token", {{"--db"}, {}, 1}},
        {"list", {{"--db"}, {}, 0}},
        {"export", {{"--db"}, {}, 0}},
        {"import", {{"--db"}, {}, 0}},
    };
    return kShapes;
}

// Parses the whole text as a decimal int within [least, most], or gives nothing: "8065" passes,
// while "8065x", " 80", "+80" and an overflowing value fail, as does "0" when least is 1.
std::optional<int> Number(const std::string& text, int least, int most) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < least || value > most) return std::nullopt;
    return value;
}

std::string Option(const CommandLine& line, const std::string& name, const std::string& fallback) {
    const auto value = line.options.find(name);
    return value == line.options.end() ? fallback : value->second;
}

// A run with no verification yet reads as queued; otherwise the front entry gives the status,
// taken as the latest as List and Reverify also take it.
std::string StatusOf(const RunRecord& run) { return run.verifications.empty() ? "queued" : run.verifications.front().status; }

Json PlayerJson(const Player& player) {
    return Json{{"player",
                 {{"id", player.id},
                  {"name", player.name},
                  {"name_key", player.nameKey},
                  {"token_hash", player.tokenHash},
                  {"banned", player.banned},
                  {"created_at", player.createdAt}}}};
}

// One export line for a run; Import reads back exactly these keys, with verifiedAt under "date"
// and a run with no removal reason written as null.
Json RunExportJson(const RunRecord& run, const std::string& recording) {
    Json verifications = Json::array();
    for (const Verification& v : run.verifications) {
        verifications.push_back(Json{{"rules", v.rules},
                                     {"status", v.status},
                                     {"line", v.line},
                                     {"reason", v.reason},
                                     {"ticks", v.ticks},
                                     {"splits", v.splits},
                                     {"score", v.score},
                                     {"category", v.category},
                                     {"date", v.verifiedAt},
                                     {"ordinal", v.ordinal}});
    }
    return Json{{"run",
                 {{"id", run.id},
                  {"player_id", run.playerId},
                  {"identity", run.identity},
                  {"submitted_at", run.submittedAt},
                  {"removed", run.removedReason ? Json(*run.removedReason) : Json(nullptr)},
                  {"queued", run.queued},
                  {"recording", recording},
                  {"verifications", verifications}}}};
}

// Imports one export line: an object with "player" becomes a player, and any other object must
// hold "run". A missing key or wrong type throws from at() or get() and becomes the error, and a
// row already in the store is refused by the store rather than overwritten. The caller must pass
// an empty error, since success is reported as error.empty().
bool Import(Store& store, const std::string& text, std::string& error) {
    // Parsed without exceptions, so bad JSON comes back discarded instead of throwing.
    const Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        error = "not a JSON object";
        return false;
    }
    try {
        if (json.contains("player")) {
            const Json& p = json.at("player");
            const Player player{p.at("id").get<std::int64_t>(),        p.at("name").get<std::string>(),
                                p.at("name_key").get<std::string>(),  p.at("token_hash").get<std::string>(),
                                p.at("banned").get<bool>(),           p.at("created_at").get<std::string>()};
            if (!store.ImportPlayer(player)) error = "player " + std::to_string(player.id) + " is already there";
            return error.empty();
        }
        const Json& r = json.at("run");
        RunRecord run;
        run.id = r.at("id").get<RunId>();
        run.playerId = r.at("player_id").get<std::int64_t>();
        run.identity = r.at("identity").get<std::string>();
        run.submittedAt = r.at("submitted_at").get<std::string>();
        if (!r.at("removed").is_null()) run.removedReason = r.at("removed").get<std::string>();
        run.queued = r.at("queued").get<bool>();
        for (const Json& v : r.at("verifications")) {
            Verification verification;
            verification.rules = v.at("rules").get<int>();
            verification.status = v.at("status").get<std::string>();
            verification.line = v.at("line").get<std::string>();
            verification.reason = v.at("reason").get<std::string>();
            verification.ticks = v.at("ticks").get<std::int64_t>();
            verification.splits = v.at("splits").get<std::vector<std::int64_t>>();
            verification.score = v.at("score").get<std::string>();
            verification.category = v.at("category").get<std::string>();
            verification.verifiedAt = v.at("date").get<std::string>();
            verification.ordinal = v.at("ordinal").get<std::int64_t>();
            run.verifications.push_back(std::move(verification));
        }
        // Older rules first, as they were verified.
        std::reverse(run.verifications.begin(), run.verifications.end());
        // The recording travels in the same line and goes into the store with its run.
        if (!store.ImportRun(run, r.at("recording").get<std::string>())) {
            error = "run " + std::to_string(run.id) + " is already there";
        }
    } catch (const Json::exception& e) {
        error = std::string("not a player or a run of an export: ") + e.what();
    }
    return error.empty();
}

// Checks a name given on the command line and prints why it is refused; the result carries the key
// the store finds players by and the form shown to people.
std::optional<Name> NameArgument(const std::string& given, std::ostream& err) {
    std::string problem;
    std::optional<Name> name = CheckName(given, problem);
    if (!name) err << "hopwick-board: " << given << ": " << problem << '\n';
    return name;
}

// Parses the serve options, opens the store, starts the worker pool and serves HTTP until a signal
// stops it.
int ServeCommand(const CommandLine& line, const std::string& db) {
    HttpOptions http;
    const std::string listen = Option(line, "--listen", kDefaultListen);
    // The port follows the last colon, so a bracketed IPv6 address keeps its own colons:
    // "[::1]:8065" gives address "::1" and port 8065, while "8065" alone has no colon and is
    // refused. Port 0 asks the system for a free port, which the ready message then prints.
    const std::size_t colon = listen.rfind(':');
    const std::optional<int> port = colon == std::string::npos ? std::nullopt : Number(listen.substr(colon + 1), 0, 65535);
    if (!port) {
        std::cerr << "hopwick-board: --listen takes ADDRESS:PORT, not " << listen << '\n';
        return kExitRefused;
    }
    http.address = listen.substr(0, colon);
    if (http.address.size() >= 2 && http.address.front() == '[' && http.address.back() == ']') {
        http.address = http.address.substr(1, http.address.size() - 2);
    }
    http.port = static_cast<unsigned short>(*port);
    http.trustedProxy = Option(line, "--trusted-proxy", "");
    ApiOptions api;
    // --submit-rate 0 turns the per-address limit off, as ApiOptions reads it.
    const auto rate = Number(Option(line, "--submit-rate", "10"), 0, 1'000'000);
    // A board on a shared database may leave verifying to `verify` processes.
    const auto workers = Number(Option(line, "--workers", "2"), IsSharedStore(db) ? 0 : 1, 64);
    const auto runSeconds = Number(Option(line, "--run-seconds", "10"), 1, 3600);
    if (!rate || !workers || !runSeconds) {
        std::cerr << "hopwick-board: --submit-rate, --workers and --run-seconds take whole numbers\n";
        return kExitRefused;
    }
    api.submitRate = *rate;
    api.allowOrigin = Option(line, "--allow-origin", "");
    api.siteDir = Option(line, "--site", "");
    api.boardSiteDir = Option(line, "--board-site", HOPWICK_BOARD_SITE);
    // Without this, a client hanging up mid-answer would end the whole process on the next write;
    // ignored, that write fails and only its connection ends.
    signal(SIGPIPE, SIG_IGN);
    // A file-size limit makes writes fail (503) instead of ending the board.
    signal(SIGXFSZ, SIG_IGN);
    const std::unique_ptr<Store> store = OpenStore(db);
    WorkerLimits limits;
    limits.wallSeconds = *runSeconds;
    // Each run's CPU limit is half its wall-clock limit, at least one second: 10 gives 5, and 1
    // gives max(1, 0) = 1.
    limits.cpuSeconds = std::max(1, *runSeconds / 2);
    // pool is declared before handler, so it outlives the handler whose wake callback refers to
    // it.
    WorkerPool pool(*store, db, *workers, limits);
    Api handler(*store, api, [&pool] { pool.Wake(); });
    // One wake at start, so the workers look at the queue without waiting for the first
    // submission.
    pool.Wake();
    // Blocks until a signal stops the server; its 128-plus-signal result becomes the exit code.
    return Serve(handler, http, [&](unsigned short bound) {
        std::cerr << "hopwick-board: serving http://" << listen.substr(0, colon) << ":" << bound << "/ from " << db
                  << '\n';
    });
}

// One worker process over the store; the wall limit is twice the CPU limit, so the default
// --cpu-seconds 5 gives 10 seconds. --supervised is a flag, present in options with an empty
// value.
int VerifyCommand(const CommandLine& line, const std::string& db) {
    WorkerLimits limits;
    const auto cpu = Number(Option(line, "--cpu-seconds", "5"), 1, 3600);
    const auto memory = Number(Option(line, "--memory-mib", "512"), 64, 1 << 20);
    if (!cpu || !memory) {
        std::cerr << "hopwick-board: --cpu-seconds and --memory-mib take whole numbers\n";
        return kExitRefused;
    }
    limits.cpuSeconds = *cpu;
    limits.wallSeconds = *cpu * 2;
    limits.memoryMiB = *memory;
    const std::unique_ptr<Store> store = OpenStore(db);
    return RunWorker(*store, limits, line.options.contains("--supervised"));
}

// Queues every run, waits for a pool to empty the queue, then counts runs whose newest
// verification, under the current rules, reads differently from the one before it. At least one
// worker is required here, because the wait below ends only when the queue is empty.
int Reverify(const CommandLine& line, const std::string& db, std::ostream& out) {
    const auto workers = Number(Option(line, "--workers", "2"), 1, 64);
    if (!workers) {
        std::cerr << "hopwick-board: --workers takes a whole number\n";
        return kExitRefused;
    }
    const std::unique_ptr<Store> store = OpenStore(db);
    const int queued = store->QueueAll();
    {
        // The pool lives in this block so it is destroyed before the runs are read back.
        WorkerPool pool(*store, db, *workers, WorkerLimits{});
        pool.Wake();
        while (store->QueueLength() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    int changed = 0;
    const int rules = store->CurrentRules();
    for (const RunRecord& run : store->Runs()) {
        // Only runs whose front verification is under the current rules and which have an earlier
        // verification to compare with are counted.
        if (run.verifications.size() < 2 || run.verifications[0].rules != rules) continue;
        if (WithoutRules(run.verifications[0].line) != WithoutRules(run.verifications[1].line)) ++changed;
    }
    out << queued << " runs verified again under rules " << rules << ": " << changed
        << " changed and kept on their old rules' boards\n";
    return 0;
}

// One tab-separated line per run: id, name, status, game time, category, rules, then the removal
// reason or else the latest verification's reason. A verification with an empty line shows "-" for
// its time, and a run with none shows "-" in every column it would fill.
int List(Store& store, std::ostream& out) {
    for (const RunRecord& run : store.Runs()) {
        const Verification* latest = run.verifications.empty() ? nullptr : &run.verifications.front();
        out << run.id << '\t' << run.name << '\t' << StatusOf(run) << '\t'
            << (latest && !latest->line.empty() ? sim::GameTime(static_cast<std::uint64_t>(latest->ticks)) : "-")
            << '\t' << (latest && !latest->category.empty() ? latest->category : "-") << '\t'
            << (latest ? "rules=" + std::to_string(latest->rules) : "-") << '\t'
            << (run.removedReason ? "removed: " + *run.removedReason : latest ? latest->reason : "") << '\n';
    }
    return 0;
}

}  // namespace

std::string Usage() {
    return "Usage: hopwick-board COMMAND [OPTIONS]\n"
           "The shared board of Hopwick: takes recordings, verifies each again in\n"
           "worker processes and ranks the wins. man hopwick-board describes it.\n"
           "\n"
           "  serve [--listen ADDR:PORT] [--db FILE] [--site DIR] [--submit-rate N]\n"
           "        [--trusted-proxy ADDR] [--allow-origin ORIGIN] [--workers N]\n"
           "        [--run-seconds N] [--board-site DIR]\n"
           "                        serve the API, the board's page at /board and\n"
           "                        the game's site at / (default 127.0.0.1:8065)\n"
           "  verify [--db FILE]    be a worker: verify queued runs\n"
           "  reverify [--db FILE]  verify every run again with this verifier\n"
           "  remove ID --reason TEXT   hide a run from the boards, keeping it\n"
           "  ban NAME              refuse a player's runs and hide them\n"
           "  rename OLD NEW        give a player a new name\n"
           "  reset-token NAME      print a new token for a player\n"
           "  list                  one line a run\n"
           "  export                the board as JSON lines on standard output\n"
           "  import                add an export's lines from standard input\n"
           "  --help                print this help and exit\n"
           "  --version             print the version and exit\n"
           "\n"
           "Every command takes --db FILE, the board's SQLite file (default\n"
           "hopwick-board.db), and works while the board is serving.\n";
}

// Fills line from args, or sets error and returns false on the first problem found.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& line, std::string& error) {
    if (args.empty()) {
        error = "a command is needed (hopwick-board --help lists them)";
        return false;
    }
    // --help and --version count only alone; followed by anything else they fall to the
    // unknown-command error below.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "--version")) {
        line.command = args[0];
        return true;
    }
    const auto shape = Shapes().find(args[0]);
    if (shape == Shapes().end()) {
        error = "no command " + args[0] + " (hopwick-board --help lists them)";
        return false;
    }
    line.command = args[0];
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.starts_with("--")) {
            // A repeated option or flag is refused rather than letting the last one win.
            if (line.options.contains(arg)) {
                error = arg + " is given twice";
                return false;
            }
            if (shape->second.flags.contains(arg)) {
                line.options[arg] = "";
                continue;
            }
            if (!shape->second.options.contains(arg)) {
                error = line.command + " has no option " + arg;
                return false;
            }
            // A value cannot itself begin with "--", so "--reason --x" is refused as missing its
            // value.
            if (i + 1 >= args.size() || args[i + 1].starts_with("--")) {
                error = arg + " needs a value";
                return false;
            }
            line.options[arg] = args[++i];
            continue;
        }
        // Any argument not starting with "--" is a name, wherever it appears: "rename --db f A B"
        // gives the names A and B.
        line.names.push_back(arg);
    }
    if (line.names.size() != shape->second.names) {
        error = line.command + " takes " + std::to_string(shape->second.names) + " name(s), not " +
                std::to_string(line.names.size());
        return false;
    }
    // The table cannot mark an option as required, so remove's --reason is checked here.
    if (line.command == "remove" && !line.options.contains("--reason")) {
        error = "remove needs --reason TEXT";
        return false;
    }
    return true;
}

// serve, verify and reverify open the store themselves; every other command shares the one opened
// below. A StoreUnavailable thrown from any of them ends with exit 1.
int RunCommand(const CommandLine& line, std::istream& in, std::ostream& out, std::ostream& err) {
    const std::string db = Option(line, "--db", kDefaultDb);
    try {
        if (line.command == "serve") return ServeCommand(line, db);
        if (line.command == "verify") return VerifyCommand(line, db);
        if (line.command == "reverify") return Reverify(line, db, out);
        const std::unique_ptr<Store> opened = OpenStore(db);
        Store& store = *opened;
        if (line.command == "list") return List(store, out);
        if (line.command == "remove") {
            // Ids are positive ints; text that is not one reads the same as a run that is not
            // there.
            const std::optional<int> id = Number(line.names[0], 1, INT32_MAX);
            if (!id || !store.Remove(*id, line.options.at("--reason"))) {
                err << "hopwick-board: no run " << line.names[0] << '\n';
                return kExitCannot;
            }
            out << "run " << *id << " removed from the boards: " << line.options.at("--reason") << '\n';
            return 0;
        }
        if (line.command == "ban" || line.command == "reset-token") {
            const std::optional<Name> name = NameArgument(line.names[0], err);
            if (!name) return kExitCannot;
            // A token is made for both commands, but only reset-token hands the store its SHA-256
            // hex and prints the token itself, once.
            const std::string token = NewToken();
            const bool done = line.command == "ban" ? store.Ban(name->key) : store.ResetToken(name->key, Sha256Hex(token));
            if (!done) {
                err << "hopwick-board: no player " << name->shown << '\n';
                return kExitCannot;
            }
            if (line.command == "ban") {
                out << name->shown << " is banned: their runs are off the boards and new ones refused\n";
            } else {
                out << token << '\n';
            }
            return 0;
        }
        if (line.command == "rename") {
            const std::optional<Name> old = NameArgument(line.names[0], err);
            // Both names are checked before either is used, so problems with both are reported
            // together.
            const std::optional<Name> renamed = NameArgument(line.names[1], err);
            if (!old || !renamed) return kExitCannot;
            if (!store.FindPlayer(old->key)) {
                err << "hopwick-board: no player " << old->shown << '\n';
                return kExitCannot;
            }
            // The old player was just found, so a false result here means the new name's key
            // already belongs to a player.
            if (!store.Rename(old->key, renamed->shown, renamed->key)) {
                err << "hopwick-board: the name " << renamed->shown << " is another player's\n";
                return kExitCannot;
            }
            out << old->shown << " is now " << renamed->shown << '\n';
            return 0;
        }
        if (line.command == "export") {
            // Players first, then runs, so reading the lines back in order meets each player
            // before the runs that name it.
            for (const Player& player : store.Players()) out << PlayerJson(player).dump() << '\n';
            for (const RunRecord& run : store.Runs()) {
                // Invalid UTF-8 in a string is replaced instead of making dump throw; a run
                // without a recording exports an empty one.
                out << RunExportJson(run, store.Recording(run.id).value_or("")).dump(-1, ' ', false,
                                                                                    Json::error_handler_t::replace)
                    << '\n';
            }
            // Flushed and checked so that a full disk or a closed pipe ends as an error rather
            // than a silently short export.
            out.flush();
            if (!out) {
                err << "hopwick-board: cannot write standard output\n";
                return kExitCannot;
            }
            return 0;
        }
        if (line.command == "import") {
            std::string text;
            int number = 0;
            int imported = 0;
            // Lines count from 1 including blank ones, so a reported number is the input's own
            // line; the first bad line stops the import and keeps the lines before it.
            while (std::getline(in, text)) {
                ++number;
                if (text.empty()) continue;
                std::string error;
                if (!Import(store, text, error)) {
                    err << "hopwick-board: line " << number << ": " << error << '\n';
                    return kExitCannot;
                }
                ++imported;
            }
            out << imported << " players and runs imported\n";
            return 0;
        }
    } catch (const StoreUnavailable& e) {
        err << "hopwick-board: " << e.what() << '\n';
        return kExitCannot;
    }
    // Reached only by a command with no branch above, such as --help or --version, which
    // ParseCommandLine accepts.
    err << "hopwick-board: no command " << line.command << '\n';
    return kExitRefused;
}

}  // namespace hopwick::board
