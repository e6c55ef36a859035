/*
 * Turns each notice into the matching library window: ShowNotice dispatches on the notice's kind,
 * and InstallDialogNotices registers it as the notice handler.
 */
#include "znlib_notices.h"

#include "znlib_eingabe.h"
#include "znlib_msg.h"
#include "znlib_msgbox.h"
#include "znlib_notify.h"

namespace {

void ShowNotice(const TNotice &notice)
{
    // There is no default case, so a kind value outside these six shows nothing.
    switch (notice.Kind) {
    case TNoticeKind::ConfirmBox:
        ShowConfirmBox(notice.Text);
        break;
    case TNoticeKind::InfoBox:
        ShowInfoBox(notice.Text);
        break;
    case TNoticeKind::PlainBox:
        ShowPlainBox(notice.Text);
        break;
    case TNoticeKind::Note:
        ShowNote(notice.Text);
        break;
    case TNoticeKind::ErrorMsg:
        ShowErrorMsg(notice.Text, notice.Placement, notice.Persistent);
        break;
    case TNoticeKind::NoticeMsg:
        // ShowNoticeMsg takes stay-on-top before placement, the reverse of ShowErrorMsg's argument
        // order.
        ShowNoticeMsg(notice.Text, notice.StayOnTop, notice.Placement);
        break;
    }
}

} // namespace

void InstallDialogNotices()
{
    InstallNoticeHandler(ShowNotice);
}
