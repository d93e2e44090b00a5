#include "CupsJob.h"

#include <QPrintEngine>
#include <QPrinter>

#include <cups/cups.h>
#include <dlfcn.h>

#include "PrintError.h"

namespace qsez {

namespace {

// The libcups functions a job uses, by their names in <cups/cups.h>.
#define QSEZ_CUPS_FUNCTIONS(F)                                                                   \
    F(cupsAddOption) F(cupsCancelJob2) F(cupsDoRequest) F(cupsEncodeOptions2) F(cupsEncryption) \
    F(cupsFreeOptions) F(cupsGetResponse) F(cupsLastError) F(cupsLastErrorString)               \
    F(cupsSendRequest) F(cupsServer) F(cupsUser) F(cupsWriteRequestData) F(httpAssembleURIf)    \
    F(httpClose) F(httpConnect2) F(httpStatus) F(ippAddBoolean) F(ippAddInteger) F(ippAddString) \
    F(ippDelete) F(ippFindAttribute) F(ippGetInteger) F(ippNewRequest) F(ippPort)

// libcups is opened for the first job on a queue, not at program start: with
// the libraries it brings (GnuTLS, Kerberos, Avahi) it would add some 3.7 MiB
// to every start of the window, and Qt's print support opens it anyway once
// a printer is made.
struct CupsFunctions {
#define QSEZ_CUPS_DECLARE(name) decltype(&::name) name = nullptr;
    QSEZ_CUPS_FUNCTIONS(QSEZ_CUPS_DECLARE)
#undef QSEZ_CUPS_DECLARE
    QString error;  // why libcups could not be had; empty when it could
};

CupsFunctions LoadCups()
{
    CupsFunctions cups;
    void* library = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        cups.error = QString::fromLocal8Bit(dlerror());
        return cups;
    }
    // The handle stays open for the program's life.
#define QSEZ_CUPS_RESOLVE(name)                                                  \
    cups.name = reinterpret_cast<decltype(cups.name)>(dlsym(library, #name));    \
    if (cups.name == nullptr && cups.error.isEmpty()) cups.error = QString::fromLocal8Bit(dlerror());
    QSEZ_CUPS_FUNCTIONS(QSEZ_CUPS_RESOLVE)
#undef QSEZ_CUPS_RESOLVE
    return cups;
}

// Throws PrintError naming the printer when libcups cannot be had.
const CupsFunctions& Cups(const QString& printerName)
{
    static const CupsFunctions cups = LoadCups();
    if (!cups.error.isEmpty())
        throw PrintError(
            QStringLiteral("Cannot open the printer \"%1\": %2").arg(printerName, cups.error).toStdString());
    return cups;
}

// Once a job exists, libcups has been had.
const CupsFunctions& Cups() { return Cups(QString()); }

struct IppDeleter {
    void operator()(ipp_t* ipp) const { Cups().ippDelete(ipp); }
};
using Ipp = std::unique_ptr<ipp_t, IppDeleter>;

bool Refused() { return Cups().cupsLastError() > IPP_STATUS_OK_CONFLICTING; }

// The scheduler's words for the last request; libcups keeps them per thread.
QString SchedulerReason(http_status_t status = HTTP_STATUS_CONTINUE)
{
    if (!Refused() && status != HTTP_STATUS_CONTINUE) return QString::fromUtf8(Cups().httpStatus(status));
    return QString::fromUtf8(Cups().cupsLastErrorString());
}

// The operation attributes every request of the job carries.
ipp_t* NewRequest(ipp_op_t operation, const QByteArray& uri)
{
    const CupsFunctions& cups = Cups();
    ipp_t* request = cups.ippNewRequest(operation);
    cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
    cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cups.cupsUser());
    return request;
}

// The job options picked in the print dialog's Properties (pages per sheet,
// banners, priority, hold, the driver's options such as its colour mode), as
// name, value, ... No API of Qt gives them: its CUPS engine keeps them under
// a property key of its own, 0xfe00, named only in a private header. Where a
// later Qt keeps them otherwise, none are found and the job goes without
// them; a grayscale choice still goes as print-color-mode.
QStringList DialogJobOptions(const QPrinter& printer)
{
    constexpr auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);
    return printer.printEngine()->property(kCupsOptions).toStringList();
}

}  // namespace

bool PrintsToCupsQueue(const QPrinter& printer)
{
    // Qt's CUPS engine writes to the output file instead, when one is set.
    return printer.outputFormat() == QPrinter::NativeFormat && !printer.printerName().isEmpty() &&
           printer.outputFileName().isEmpty();
}

CupsOptions JobOptions(const QPrinter& printer)
{
    const QPageLayout layout = printer.pageLayout();
    CupsOptions options{{"media", layout.pageSize().key().toUtf8()},
                        {"copies", QByteArray::number(printer.copyCount())}};
    if (printer.copyCount() > 1 && printer.collateCopies()) options.emplace_back("Collate", "True");
    const bool portrait = layout.orientation() == QPageLayout::Portrait;
    switch (printer.duplex()) {
    case QPrinter::DuplexNone:
        options.emplace_back("sides", "one-sided");
        break;
    case QPrinter::DuplexAuto:
        options.emplace_back("sides", portrait ? "two-sided-long-edge" : "two-sided-short-edge");
        break;
    case QPrinter::DuplexLongSide:
        options.emplace_back("sides", "two-sided-long-edge");
        break;
    case QPrinter::DuplexShortSide:
        options.emplace_back("sides", "two-sided-short-edge");
        break;
    }
    if (!portrait) options.emplace_back("landscape", "");
    if (printer.colorMode() == QPrinter::GrayScale) options.emplace_back("print-color-mode", "monochrome");
    const QStringList dialogOptions = DialogJobOptions(printer);
    for (qsizetype i = 0; i + 1 < dialogOptions.size(); i += 2)
        options.emplace_back(dialogOptions[i].toUtf8(), dialogOptions[i + 1].toUtf8());
    return options;
}

void CupsJob::HttpCloser::operator()(http_t* http) const { Cups().httpClose(http); }

CupsJob::CupsJob(const QString& printerName, const QString& title, const CupsOptions& options)
    : printerName_(printerName), queue_(printerName.section(u'/', 0, 0).toUtf8())
{
    const auto refusal = [this](const QString& reason) {
        return PrintError(QStringLiteral("Cannot open the printer \"%1\": %2").arg(printerName_, reason).toStdString());
    };
    const CupsFunctions& cups = Cups(printerName_);
    // The scheduler finds printers and classes alike under /printers/.
    char uri[HTTP_MAX_URI];
    cups.httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", cups.ippPort(),
                     "/printers/%s", queue_.constData());
    uri_ = uri;
    resource_ = uri_.mid(uri_.indexOf("/printers/"));

    http_.reset(cups.httpConnect2(cups.cupsServer(), cups.ippPort(), nullptr, AF_UNSPEC, cups.cupsEncryption(), 1, 30000,
                             nullptr));
    if (!http_)
        throw refusal(QStringLiteral("the print service at %1 cannot be reached")
                          .arg(QString::fromUtf8(cups.cupsServer())));

    ipp_t* request = NewRequest(IPP_OP_CREATE_JOB, uri_);
    cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.toUtf8().constData());
    cups_option_t* encoded = nullptr;
    int count = 0;
    for (const auto& [name, value] : options)
        count = cups.cupsAddOption(name.constData(), value.constData(), count, &encoded);
    cups.cupsEncodeOptions2(request, count, encoded, IPP_TAG_OPERATION);
    cups.cupsEncodeOptions2(request, count, encoded, IPP_TAG_JOB);
    cups.cupsFreeOptions(count, encoded);

    const Ipp response(cups.cupsDoRequest(http_.get(), request, resource_.constData()));
    if (Refused() || !response) throw refusal(SchedulerReason());
    ipp_attribute_t* id = cups.ippFindAttribute(response.get(), "job-id", IPP_TAG_INTEGER);
    if (!id) throw refusal(QStringLiteral("the print service gave the job no number"));
    id_ = cups.ippGetInteger(id, 0);
}

CupsJob::~CupsJob()
{
    if (id_ != 0 && !sent_) Cups().cupsCancelJob2(http_.get(), queue_.constData(), id_, 0);
}

void CupsJob::Send(const QByteArray& pdf)
{
    const CupsFunctions& cups = Cups();
    ipp_t* request = NewRequest(IPP_OP_SEND_DOCUMENT, uri_);
    cups.ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", id_);
    cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, CUPS_FORMAT_PDF);
    cups.ippAddBoolean(request, IPP_TAG_OPERATION, "last-document", 1);
    // Sent in chunks, as libcups sends documents itself: with the length
    // given up front its response reader loses the answer.
    http_status_t status = cups.cupsSendRequest(http_.get(), request, resource_.constData(), CUPS_LENGTH_VARIABLE);
    if (status == HTTP_STATUS_CONTINUE) status = cups.cupsWriteRequestData(http_.get(), pdf.constData(), pdf.size());
    const Ipp response(status == HTTP_STATUS_CONTINUE ? cups.cupsGetResponse(http_.get(), resource_.constData())
                                                      : nullptr);
    cups.ippDelete(request);
    if (!response || Refused())
        throw PrintError(QStringLiteral("The print job could not be finished on the printer \"%1\": %2")
                             .arg(printerName_, SchedulerReason(status))
                             .toStdString());
    sent_ = true;
}

}  // namespace qsez
