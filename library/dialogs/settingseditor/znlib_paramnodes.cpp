/*
 * Builds the mark-up texts of the settings editor's tree nodes and parses them back. Each part is
 * passed through NodeEscape before it goes into the mark-up, so the readers can find a node's
 * pieces by its first ">" and the following "<", or by the "  : <" separator. NodeUnescape then
 * restores the parts. The attribute readers share TagAttribute, which looks only inside the
 * opening tag after the separator. The last three predicates judge ini values and lines when a
 * node's class is chosen.
 */
#include "znlib_paramnodes.h"

#include "znlib_str.h"

#include <QRegularExpression>

namespace {

const QString SectionMarkup = QStringLiteral("<p bgcolor=\"claqua\" bgcolorto=\"clblue\"><IMG src=\"idx:1\" align=\"top\">");
const QString KeyMarkup = QStringLiteral("  : <");
const QString ValueEnd = QStringLiteral("</A>");

QString TagAttribute(const QString &text, const QString &name)
{
    // The search starts at the separator, so anything in the key before it is never read as an
    // attribute.
    const qsizetype start = text.indexOf(KeyMarkup);
    if (start < 0)
        return QString();
    // Only the opening tag up to its first ">" is searched; without a ">" the rest of the text is
    // taken.
    const qsizetype end = text.indexOf(u'>', start);
    const QString tag = text.mid(start, end < 0 ? -1 : end - start);
    // The "\b" keeps a name from matching the end of a longer attribute name; name is not
    // regex-escaped, so callers pass plain words. For K  : <a href="edit" class="SPIN">5</A> and
    // "class" this captures SPIN.
    const QRegularExpression attribute(QStringLiteral("\\b") + name + QStringLiteral("=\"([^\"]*)\""));
    const QRegularExpressionMatch match = attribute.match(tag);
    return match.hasMatch() ? match.captured(1) : QString();
}

} // namespace

QString NodeEscape(const QString &text)
{
    QString out = text;
    // "&" must go first; done later, the "&" of every "&lt;" and "&gt;" just written would become
    // "&amp;lt;" and so on.
    out.replace(u'&', QStringLiteral("&amp;"));
    out.replace(u'<', QStringLiteral("&lt;"));
    out.replace(u'>', QStringLiteral("&gt;"));
    return out;
}

QString NodeUnescape(const QString &text)
{
    QString out = text;
    out.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    out.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    // "&amp;" goes last, so an escaped literal "&lt;" (stored as "&amp;lt;") comes back as "&lt;"
    // and not as "<".
    out.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return out;
}

QString SectionNodeText(const QString &name)
{
    // SectionNodeName finds the name again by skipping to the "><" between the p and IMG tags, so
    // the mark-up before the name must keep that pair.
    return SectionMarkup + NodeEscape(name) + QStringLiteral("</p>");
}

QString ValueNodeText(const QString &key, TParamClass paramClass, const QString &shownValue, const QString &choices)
{
    QString markup;
    switch (paramClass) {
    case TParamClass::Dir:
        markup = QStringLiteral("  : <a href=\"edit\" class=\"DIR\">");
        break;
    case TParamClass::List:
        // A double quote in a choice would end the attribute.
        markup = QStringLiteral("  : <a href=\"List\" class=\"List\" props=\"")
                 + NodeEscape(choices).replace(u'"', QStringLiteral("&quot;")) + QStringLiteral("\">");
        break;
    case TParamClass::Spin:
        markup = QStringLiteral("  : <a href=\"edit\" class=\"SPIN\">");
        break;
    case TParamClass::Toggle:
        markup = QStringLiteral("  : <a href=\"edit\" class=\"TOGGLE\" props=\"Nein|Ja\">");
        break;
    case TParamClass::Edit:
        markup = QStringLiteral("  : <a href=\"edit\" class=\"EDIT\">");
        break;
    }
    // Key and value are escaped, so the only "<" and ">" left are the mark-up's: the first ">"
    // closes the opening tag and the next "<" starts "</A>".
    return NodeEscape(key) + markup + NodeEscape(shownValue) + ValueEnd;
}

bool IsSectionNodeText(const QString &text)
{
    // A section name cannot contain the separator, because its "<" is stored as "&lt;".
    return !text.contains(KeyMarkup);
}

QString SectionNodeName(const QString &text)
{
    QString rest = text;
    // Without this skip the first ">" would close the p tag and the following "<" open IMG, which
    // gives an empty name.
    const qsizetype pair = rest.indexOf(QStringLiteral("><"));
    if (pair >= 0)
        rest = rest.mid(pair + 1);
    const qsizetype open = rest.indexOf(u'>');
    if (open < 0)
        return QString();
    const qsizetype close = rest.indexOf(u'<', open + 1);
    // Without a closing "<", everything after the ">" is taken.
    return NodeUnescape(rest.mid(open + 1, close < 0 ? -1 : close - open - 1));
}

QString NodeKey(const QString &text)
{
    const qsizetype end = text.indexOf(KeyMarkup);
    if (end < 0)
        return QString();
    return NodeUnescape(TrimControl(text.left(end)));
}

QString NodeValue(const QString &text)
{
    const qsizetype open = text.indexOf(u'>');
    if (open < 0)
        return QString();
    const qsizetype close = text.indexOf(u'<', open + 1);
    if (close < 0)
        return QString();
    return NodeUnescape(text.mid(open + 1, close - open - 1));
}

QString NodeHref(const QString &text)
{
    return TagAttribute(text, QStringLiteral("href"));
}

QString NodeClass(const QString &text)
{
    return TagAttribute(text, QStringLiteral("class"));
}

QString NodeProps(const QString &text)
{
    // The reverse of ValueNodeText's order. "&quot;" goes back to a quote first, then the other
    // entities. A choice literally written "&quot;" is stored as "&amp;quot;" and comes back as
    // "&quot;".
    return NodeUnescape(ReplaceAllText(TagAttribute(text, QStringLiteral("props")), QStringLiteral("&quot;"),
                                       QStringLiteral("\"")));
}

QString ReplaceNodeValue(const QString &text, const QString &value)
{
    const qsizetype open = text.indexOf(u'>');
    if (open < 0)
        return text;
    const qsizetype close = text.indexOf(u'<', open + 1);
    if (close < 0)
        return text;
    // For K  : <a href="edit" class="EDIT">old</A> and the value a<b the result ends >a&lt;b</A>.
    return text.left(open + 1) + NodeEscape(value) + text.mid(close);
}

QString SetNodeClassText(const QString &href, const QString &editorClass, const QString &text)
{
    const QString hrefMark = QStringLiteral("href=\"");
    const qsizetype at = text.indexOf(hrefMark);
    if (at < 0)
        return text;
    // The first quote followed by ">" ends the opening tag. Everything from the end of href's
    // value up to it is replaced. So K  : <a href="List" class="List" props="A|B">x</A> with Edit,
    // Edit becomes K  : <a href="Edit" class="Edit">x</A>.
    const qsizetype tagEnd = text.indexOf(QStringLiteral("\">"));
    if (tagEnd < 0)
        return text;
    return text.left(at + hrefMark.size()) + href + QStringLiteral("\" class=\"") + editorClass + text.mid(tagEnd);
}

bool IsSpinValue(const QString &value)
{
    // Only the characters are checked, not their order: "+-" and "5-3" pass. An empty value also
    // passes because the loop never runs.
    for (const QChar c : value)
        if (c != u'+' && c != u'-' && (c < u'0' || c > u'9'))
            return false;
    return true;
}

bool IsToggleValue(const QString &value)
{
    static const QStringList words = {QStringLiteral("JA"),    QStringLiteral("NEIN"), QStringLiteral("TRUE"),
                                      QStringLiteral("FALSE"), QStringLiteral("YES"),  QStringLiteral("NO")};
    return words.contains(value, Qt::CaseInsensitive);
}

bool IsFolderLine(const QString &line)
{
    const QString upper = line.toUpper();
    // The whole line is tested, key and value, so a value mentioning a path makes the line a
    // folder line too.
    return upper.contains(QStringLiteral("PATH")) || upper.contains(QStringLiteral("DATABASE"))
           || upper.contains(QStringLiteral("PFAD"));
}
