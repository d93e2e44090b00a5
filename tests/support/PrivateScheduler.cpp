/*
 * Keeps one cupsd and all its files inside a temporary folder, and reads back the jobs it was
 * sent. The constructor lays out the folder, the file locations and the drivers; Start() then
 * writes cupsd.conf, launches the process and polls its socket until a connection succeeds. Queues
 * are added by running the CUPS tools against that socket, so they need a scheduler that is up,
 * and Jobs() asks over the same socket by IPP. Configuration, spool, log and clients are tied
 * together only by paths under that folder.
 */
#include "PrivateScheduler.h"

#include "MachineServices.h"
#include "ProcessRun.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <cups/cups.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <memory>

namespace qsez::test {

namespace {

// False also for a short write. Both sides of the comparison count UTF-8 bytes, as write() does:
// "é" is one character but two bytes.
bool WriteFile(const QString& path, const QString& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(text.toUtf8()) == text.toUtf8().size();
}

// The options of a colour printer that prints on both sides: the print
// dialog offers duplex and a colour mode only for a driver that has them.
const QString kDuplexAndColourOptions = QStringLiteral(R"ppd(*OpenUI *ColorModel/Color Mode: PickOne
*OrderDependency: 10 AnySetup *ColorModel
*DefaultColorModel: RGB
*ColorModel Gray/Grayscale: "<</cupsColorSpace 0>>setpagedevice"
*ColorModel RGB/Color: "<</cupsColorSpace 1>>setpagedevice"
*CloseUI: *ColorModel
*OpenUI *Duplex/2-Sided Printing: PickOne
*OrderDependency: 10 AnySetup *Duplex
*DefaultDuplex: None
*Duplex None/Off: "<</Duplex false>>setpagedevice"
*Duplex DuplexNoTumble/Long Edge: "<</Duplex true/Tumble false>>setpagedevice"
*Duplex DuplexTumble/Short Edge: "<</Duplex true/Tumble true>>setpagedevice"
*CloseUI: *Duplex
)ppd");

// A driver file for a printer that takes PDF as it is: no filter runs, and
// the spool keeps the document exactly as the program sent it. Both page
// sizes are offered; the default is the queue's. A colour printer also has
// the options above.
QString PassThroughPpd(const QString& defaultPageSize, bool duplexAndColour)
{
    // One arg() call fills every marker: %1 is the page size in four defaults, which have to
    // agree, while %2 and %3 go together, True with RGB or False with Gray. The further options
    // are appended after the substitution, so their text is not searched for markers.
    return QStringLiteral(R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "QSEZTEST.PPD"
*Manufacturer: "Quorvane"
*Product: "(Test Printer)"
*ModelName: "Quorvane Test Printer"
*ShortNickName: "Quorvane Test Printer"
*NickName: "Quorvane Test Printer"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: %2
*DefaultColorSpace: %3
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsVersion: 2.4
*cupsFilter2: "application/pdf application/pdf 0 -"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: %1
*PageSize Letter/US Letter: "<</PageSize[612 792]>>setpagedevice"
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: %1
*PageRegion Letter/US Letter: "<</PageSize[612 792]>>setpagedevice"
*PageRegion A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: %1
*ImageableArea Letter/US Letter: "18 36 594 756"
*ImageableArea A4/A4: "18 36 577 806"
*DefaultPaperDimension: %1
*PaperDimension Letter/US Letter: "612 792"
*PaperDimension A4/A4: "595 842"
)ppd")
               .arg(defaultPageSize, duplexAndColour ? QStringLiteral("True") : QStringLiteral("False"),
                    duplexAndColour ? QStringLiteral("RGB") : QStringLiteral("Gray")) +
           (duplexAndColour ? kDuplexAndColourOptions : QString());
}

// Empty when the tool is in neither place; Admin() then fails, because the child cannot execute an
// empty path and ends with status 127.
QString ToolPath(const QString& tool)
{
    // The administration tools live in sbin, which a user's PATH may lack.
    const QString inSbin = QStandardPaths::findExecutable(tool, {QStringLiteral(CUPS_SBIN_DIR)});
    return inSbin.isEmpty() ? QStandardPaths::findExecutable(tool) : inSbin;
}

// unique_ptr calls its deleter only for a non-null pointer, so a failed connection is not closed.
struct HttpCloser {
    void operator()(http_t* http) const { httpClose(http); }
};
using Http = std::unique_ptr<http_t, HttpCloser>;

struct IppDeleter {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Ipp = std::unique_ptr<ipp_t, IppDeleter>;

Http Connect(const QString& socket)
{
    // A host that starts with a slash is a socket path to libcups, so the port stays 0. The 1 asks
    // for a blocking connection, and connecting gives up after 30000 ms. On failure the result is
    // empty, which callers test before use.
    return Http(httpConnect2(socket.toLocal8Bit().constData(), 0, nullptr, AF_UNSPEC,
                             HTTP_ENCRYPTION_IF_REQUESTED, 1, 30000, nullptr));
}

}  // namespace

// QTemporaryDir replaces the X's to get a name not yet taken, so test programs running side by
// side do not share a scheduler.
PrivateScheduler::PrivateScheduler() : dir_(QDir::tempPath() + QStringLiteral("/qsez-cups-XXXXXX"))
{
    if (!dir_.isValid()) qFatal("cannot make the scheduler's folder: %s", qPrintable(dir_.errorString()));
    // cupsd runs its jobs as the user lp, who must reach the spool below.
    QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                           QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                           QFile::ExeOther);
    // The folders come before the files, because QFile creates no missing folder. mkpath() makes
    // parents too: "spool/tmp" also gives "spool". "client" and "home" are for PointClientsHere().
    const QDir base(dir_.path());
    for (const char* sub : {"conf", "spool/tmp", "log", "state", "cache", "client", "home", "drivers"})
        base.mkpath(QString::fromLatin1(sub));

    // cupsd refuses to run its jobs as root, so under root they run as lp.
    const QString runAs = geteuid() == 0 ? QStringLiteral("User lp\nGroup lp\n") : QString();
    // arg() binds tighter than +, so it fills the eight paths in the raw string alone, in the
    // order of their markers; runAs is put in front unchanged.
    WriteFile(Path("conf/cups-files.conf"), runAs + QStringLiteral(R"(ServerRoot %1
RequestRoot %2
TempDir %3
StateDir %4
CacheDir %5
AccessLog %6
ErrorLog %7
PageLog %8
)")
                                                      .arg(Path("conf"), Path("spool"), Path("spool/tmp"),
                                                           Path("state"), Path("cache"),
                                                           Path("log/access_log"), Path("log/error_log"),
                                                           Path("log/page_log")));
    // AddQueue() builds the same file names from its page size: "A4" gives drivers/A4.ppd.
    for (const QString& size : {QStringLiteral("A4"), QStringLiteral("Letter")})
        WriteFile(Path("drivers/" + size + ".ppd"), PassThroughPpd(size, false));
    WriteFile(Path("drivers/A4-duplex-colour.ppd"), PassThroughPpd(QStringLiteral("A4"), true));
}

// Stop() has to run here, before the members are destroyed, since dir_ removes the folder that
// cupsd is working in.
PrivateScheduler::~PrivateScheduler() { Stop(); }

// Call it from a thread that outlives the scheduler: the kill signal requested below is sent when
// the thread that started cupsd ends, not only when the whole process does.
bool PrivateScheduler::Start(QString* error)
{
    // Only the socket in the folder; every operation open to every local
    // user, which on a private socket is the test alone.
    QString configuration = QStringLiteral(R"(Listen %1
LogLevel info
Browsing No
WebInterface No
DefaultAuthType None
PreserveJobFiles Yes
PreserveJobHistory Yes
MaxJobs 0
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
)")
                                .arg(Socket());
    // Stands after the closed Location and Policy blocks, as a directive for the whole server; a
    // limit of "8k" adds the line "MaxRequestSize 8k".
    if (!requestLimit_.isEmpty()) configuration += "MaxRequestSize " + requestLimit_ + "\n";
    if (!WriteFile(Path("conf/cupsd.conf"), configuration)) {
        *error = QStringLiteral("cannot write the scheduler's configuration");
        return false;
    }
    cupsd_.setProgram(QStringLiteral(CUPSD));
    // With -f cupsd stays in the foreground. If it went to the background, the process started
    // here would end, and the state and process id that Stop(), Pause() and Resume() rely on would
    // not be the scheduler's.
    cupsd_.setArguments({QStringLiteral("-f"), QStringLiteral("-c"), Path("conf/cupsd.conf"),
                         QStringLiteral("-s"), Path("conf/cups-files.conf")});
    cupsd_.setProcessChannelMode(QProcess::ForwardedChannels);
    // Ends with this process, however it ends.
    cupsd_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    cupsd_.start();
    if (!cupsd_.waitForStarted()) {
        *error = QStringLiteral("cupsd did not start: ") + cupsd_.errorString();
        return false;
    }
    // A generous bound for a loaded machine: this is a wait, not a measure.
    const QDeadlineTimer deadline(60'000);
    // A started process is not yet a listening one, so a connection is tried with 20 ms between
    // attempts. The one that succeeds is a temporary and closes at once.
    while (!deadline.hasExpired()) {
        if (cupsd_.state() == QProcess::NotRunning) break;
        if (Connect(Socket())) return true;
        QThread::msleep(20);
    }
    *error = QStringLiteral("cupsd did not answer on %1\n%2").arg(Socket(), Log());
    // The log has been read into *error by now; without this a cupsd that never answered would go
    // on running.
    Stop();
    return false;
}

// Does nothing when cupsd is not running, so the destructor may follow an explicit call. SIGTERM
// lets cupsd end in order; after 30 seconds SIGKILL ends it. A paused scheduler cannot act on
// SIGTERM, so without Resume() first this takes the full 30 seconds.
void PrivateScheduler::Stop()
{
    if (cupsd_.state() == QProcess::NotRunning) return;
    cupsd_.terminate();
    if (!cupsd_.waitForFinished(30'000)) {
        cupsd_.kill();
        cupsd_.waitForFinished();
    }
}

void PrivateScheduler::Pause() const
{
    // The check matters: processId() is 0 when nothing runs, and kill() with 0 signals the
    // caller's whole process group, which would freeze the test itself.
    if (Running()) ::kill(pid_t(cupsd_.processId()), SIGSTOP);
}

void PrivateScheduler::Resume() const
{
    if (Running()) ::kill(pid_t(cupsd_.processId()), SIGCONT);
}

// Changes this process's environment, which children copy when they start. Call it before Start()
// if cupsd is to have these settings too.
void PrivateScheduler::PointClientsHere() const
{
    AwayFromTheSystemBus();
    qputenv("CUPS_SERVER", Socket().toLocal8Bit());
    qputenv("CUPS_SERVERROOT", Path("client").toLocal8Bit());
    qputenv("HOME", Path("home").toLocal8Bit());
}

// The page size becomes a file name, so a size other than the two the constructor wrote names no
// driver, and lpadmin fails.
bool PrivateScheduler::AddQueue(const QString& name, const QString& defaultPageSize) const
{
    return AddQueueWithDriver(name, Path("drivers/" + defaultPageSize + ".ppd"));
}

bool PrivateScheduler::AddDuplexColourQueue(const QString& name) const
{
    return AddQueueWithDriver(name, Path("drivers/A4-duplex-colour.ppd"));
}

bool PrivateScheduler::AddQueueWithDriver(const QString& name, const QString& driver) const
{
    // The place of -E counts: after -p it enables the queue and lets it accept jobs, before -p it
    // would ask for encryption.
    return Admin(QStringLiteral("lpadmin"), {"-p", name, "-E", "-v", "file:///dev/null", "-P", driver});
}

// CUPS_SERVER is set for the child alone, so this reaches the right scheduler even without
// PointClientsHere(). A tool that does not start, passes its deadline or returns a status other
// than 0 counts as failed.
bool PrivateScheduler::Admin(const QString& tool, const QStringList& arguments) const
{
    std::vector<std::string> args;
    for (const QString& argument : arguments) args.push_back(QFile::encodeName(argument).toStdString());
    const std::string path = QFile::encodeName(ToolPath(tool)).toStdString();
    const qsez::test::ProcessRun run =
        qsez::test::RunProcess(path.c_str(), args, {{"CUPS_SERVER", QFile::encodeName(Socket()).toStdString()}});
    if (!run.failure.empty() || run.status != 0) {
        qWarning("%s %s failed: %s%s", qPrintable(tool), qPrintable(arguments.join(' ')), run.failure.c_str(),
                 run.err.c_str());
        return false;
    }
    return true;
}

// An empty result means either no jobs or no connection; check Running() or Log() to tell them
// apart.
std::vector<SchedulerJob> PrivateScheduler::Jobs() const
{
    std::vector<SchedulerJob> jobs;
    const Http http = Connect(Socket());
    if (!http) return jobs;
    cups_job_t* list = nullptr;
    // The null name takes every queue, the 0 every user's jobs, and ALL includes completed ones.
    // An error gives -1, so the loop does not run.
    const int count = cupsGetJobs2(http.get(), &list, nullptr, 0, CUPS_WHICHJOBS_ALL);
    for (int i = 0; i < count; ++i) {
        SchedulerJob job;
        job.id = list[i].id;
        job.queue = QString::fromUtf8(list[i].dest);
        job.state = list[i].state;
        // The number is padded to five digits: job 7 is spool/d00007-001, the job's first
        // document.
        job.documentFile = Path(QStringLiteral("spool/d%1-001").arg(job.id, 5, 10, QChar('0')));

        // cups_job_t has no copies, media or sides, so each job is asked about separately.
        // cupsDoRequest() frees the request, which is why only the response gets an owner.
        ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
        const QByteArray uri = "ipp://localhost/jobs/" + QByteArray::number(job.id);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        const Ipp response(cupsDoRequest(http.get(), request, "/"));
        // Copies stay 0 when the answer lacks the attribute.
        if (ipp_attribute_t* copies = ippFindAttribute(response.get(), "copies", IPP_TAG_INTEGER))
            job.copies = ippGetInteger(copies, 0);
        // IPP_TAG_ZERO matches a value of whatever type, as media, for one, may come as a keyword
        // or a name. A missing attribute gives an empty string.
        const auto text = [&response](const char* attribute) {
            ipp_attribute_t* found = ippFindAttribute(response.get(), attribute, IPP_TAG_ZERO);
            return found ? QString::fromUtf8(ippGetString(found, 0, nullptr)) : QString();
        };
        job.media = text("media");
        job.sides = text("sides");
        job.colorMode = text("print-color-mode");
        job.colorModel = text("ColorModel");
        job.name = text("job-name");
        jobs.push_back(job);
    }
    // The strings were converted to QString above, so no job refers to this list any more.
    cupsFreeJobs(count, list);
    // The scheduler numbers jobs upwards, so order by id is order by age.
    std::sort(jobs.begin(), jobs.end(), [](const SchedulerJob& a, const SchedulerJob& b) { return a.id < b.id; });
    return jobs;
}

// Empty when the log cannot be opened, for instance before cupsd has written one.
QString PrivateScheduler::Log() const
{
    QFile log(Path("log/error_log"));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

}  // namespace qsez::test
