/*
 * A single process-wide handler pointer decides how each notice is shown. Notify calls it, or
 * issues a Qt warning when no handler is installed.
 */
#include "znlib_notify.h"

#include <QtGlobal>

namespace {
TNoticeHandler Handler = nullptr;
}

TNoticeHandler InstallNoticeHandler(TNoticeHandler handler)
{
    TNoticeHandler previous = Handler;
    Handler = handler;
    return previous;
}

void Notify(const TNotice &notice)
{
    if (Handler)
        Handler(notice);
    else
        qWarning("%s", qUtf8Printable(notice.Text));
}
