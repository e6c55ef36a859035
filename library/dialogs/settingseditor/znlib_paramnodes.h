#pragma once
// The texts of the settings editor's tree nodes. A node is recognised again
// by its text when the tree is read back, so these mark-ups are exact:
//
//   section: <p bgcolor="claqua" bgcolorto="clblue"><IMG src="idx:1" align="top">NAME</p>
//   value:   KEY  : <a href="edit" class="EDIT">VALUE</A>     (DIR, SPIN, TOGGLE likewise)
//            KEY  : <a href="List" class="List" props="A|B">VALUE</A>
//
// Names, keys and values are put into a node with "&", "<" and ">" written
// as entities, so that a value such as "Zeile<BR>Zeile" is read back whole
// instead of being cut at its first "<".

#include <QString>

enum class TParamClass { Dir, List, Spin, Toggle, Edit };

QString SectionNodeText(const QString &name);
// choices: the "|"-joined choices of a list parameter, else unused.
QString ValueNodeText(const QString &key, TParamClass paramClass, const QString &shownValue,
                      const QString &choices = QString());

QString NodeEscape(const QString &text);
QString NodeUnescape(const QString &text);

// A text without "  : <" is a section node.
bool IsSectionNodeText(const QString &text);
// The section name as the read-back finds it.
QString SectionNodeName(const QString &text);
// The trimmed text before the first "  : <" (empty for a section node).
QString NodeKey(const QString &text);
// What stands between the first ">" and the following "<"; empty without them.
QString NodeValue(const QString &text);
// The attributes of the parameter's opening tag; empty when it has none.
QString NodeHref(const QString &text);
QString NodeClass(const QString &text);
QString NodeProps(const QString &text);

// Replaces the text between the first ">" and the following "<" by value
// (escaped); a text without them stays unchanged.
QString ReplaceNodeValue(const QString &text, const QString &value);
// Rewrites the parameter's opening tag to href and class, dropping any props;
// a text without "href=" followed by a double quote stays unchanged.
QString SetNodeClassText(const QString &href, const QString &editorClass, const QString &text);

// Every character is "+", "-" or a digit.
bool IsSpinValue(const QString &value);
// "JA", "NEIN", "TRUE", "FALSE", "YES" or "NO", ignoring case.
bool IsToggleValue(const QString &value);
// The upper-cased line contains "PATH", "DATABASE" or "PFAD".
bool IsFolderLine(const QString &line);
