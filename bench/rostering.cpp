// rostering: the public shift-scheduling benchmark's instances as rosters.
//   rostering read INSTANCE [SOLUTION] -o ROSTER
//       a new roster file holding the instance (and the solution's shifts when given)
// Exit codes: 0 done, 2 a usage error, 1 a failure.

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

#include "rules/core/BenchmarkInstance.h"
#include "rules/core/InstanceRoster.h"

namespace {

constexpr int kUsage = 2;
constexpr int kFailure = 1;

int fail(int code, const QString& why)
{
    std::fprintf(stderr, "rostering: %s\n", why.toLocal8Bit().constData());
    return code;
}

const char* const kUsageText =
    "rostering read INSTANCE [SOLUTION] -o ROSTER\n"
    "  writes a new roster file whose first day is Monday 4 January 2027, holding the instance's\n"
    "  people, shift types, contracts, cover, requests and days off, and the solution's shifts.\n";

int readCommand(const QStringList& args)
{
    QStringList files;
    QString output;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("-o") || args[i] == QLatin1String("--output")) {
            if (i + 1 >= args.size())
                return fail(kUsage, QStringLiteral("-o needs the roster file to write."));
            output = args[++i];
        } else if (args[i].startsWith(u'-')) {
            return fail(kUsage, QStringLiteral("unknown option %1.").arg(args[i]));
        } else {
            files << args[i];
        }
    }
    if (files.isEmpty() || files.size() > 2)
        return fail(kUsage, QStringLiteral("read takes an instance file and at most one solution file."));
    if (output.isEmpty())
        return fail(kUsage, QStringLiteral("read needs -o ROSTER."));
    const bench_format::ReadResult instance = bench_format::readInstanceFile(files[0]);
    if (!instance.ok())
        return fail(kFailure, QStringLiteral("%1: %2").arg(files[0], instance.error));
    bench_format::Solution solution;
    if (files.size() == 2) {
        solution = bench_format::readSolutionFile(files[1], instance.instance);
        if (!solution.ok())
            return fail(kFailure, QStringLiteral("%1: %2").arg(files[1], solution.error));
    }
    QString error;
    if (!qv::rules::WriteInstanceRoster(QStringLiteral(QUARTIVO_TEMPLATE), output, instance.instance,
                                        files.size() == 2 ? &solution : nullptr, &error))
        return fail(kFailure, error);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h")) {
        std::fputs(kUsageText, args.isEmpty() ? stderr : stdout);
        return args.isEmpty() ? kUsage : 0;
    }
    if (args[0] == QLatin1String("read"))
        return readCommand(args.mid(1));
    return fail(kUsage, QStringLiteral("unknown command %1; use read.").arg(args[0]));
}
