#pragma once
// What the harnesses share: one offscreen application for the whole run, a
// scratch folder of this process, the input as the files' text, and checks
// that abort, so that libFuzzer keeps the input that broke a rule.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// Creates the application (offscreen platform, Qt's warnings dropped) once.
void FuzzInit(int *argc, char ***argv);
// A folder of this process, on a memory file system where there is one, so
// that the library's synced writes cost no disk flush.
QString FuzzFolder();
// The bytes as the library reads them from its files: one Windows-1252
// character per byte.
QString AnsiText(const uint8_t *data, size_t size);
// Replaces the file's content by the bytes; aborts when that fails.
void WriteBytes(const QString &fileName, const QByteArray &bytes);
QByteArray ReadBytes(const QString &fileName);
// Aborts with the message when the rule does not hold.
void FuzzCheck(bool holds, const char *rule);

// Each harness defines the input routine; the initialiser is shared.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
