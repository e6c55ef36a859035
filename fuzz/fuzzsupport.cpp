/*
 * Builds the shared ground for the harnesses: LLVMFuzzerInitialize creates one offscreen
 * QApplication before any input, and FuzzFolder creates a temporary folder on first use that the
 * file-scope pointer keeps for the rest of the process. The file helpers send every failure
 * through FuzzCheck, whose abort makes libFuzzer keep the input that broke the rule.
 */
#include "fuzzsupport.h"

#include "znlib_textfile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Lives until static destruction, when QTemporaryDir deletes the folder and its files.
std::unique_ptr<QTemporaryDir> scratch;

// Every message below fatal is discarded without any output.
void DropMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Warnings about refused property values are expected by the thousand;
    // a fatal message still ends the run.
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "Qt fatal: %s\n", qPrintable(message));
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzInit(argc, argv);
    return 0;
}

void FuzzInit(int *argc, char ***argv)
{
    // A second call, or one made after another application exists, changes nothing.
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(DropMessages);
    // The application keeps the count's address; both live to the end of the run.
    static int count = *argc;
    new QApplication(count, *argv);
}

QString FuzzFolder()
{
    if (!scratch) {
        const QString shm = QStringLiteral("/dev/shm");
        const bool useShm = QFileInfo(shm).isDir() && QFileInfo(shm).isWritable();
        // QTemporaryDir replaces the XXXXXX with unique characters, so parallel fuzzing processes
        // never share a folder.
        scratch = std::make_unique<QTemporaryDir>((useShm ? shm : QDir::tempPath()) + QStringLiteral("/vkfuzz-XXXXXX"));
        FuzzCheck(scratch->isValid(), "scratch folder can be created");
    }
    return scratch->path();
}

QString AnsiText(const uint8_t *data, size_t size)
{
    return DecodeAnsi(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
}

void WriteBytes(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    FuzzCheck(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "input file can be opened");
    // A short write fails the check just like a failed open.
    FuzzCheck(file.write(bytes) == bytes.size(), "input file can be written");
}

QByteArray ReadBytes(const QString &fileName)
{
    QFile file(fileName);
    FuzzCheck(file.open(QIODevice::ReadOnly), "file can be read back");
    return file.readAll();
}

void FuzzCheck(bool holds, const char *rule)
{
    if (holds)
        return;
    std::fprintf(stderr, "rule broken: %s\n", rule);
    std::abort();
}
