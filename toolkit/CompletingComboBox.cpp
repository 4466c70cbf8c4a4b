/*
 * Completes typed text from the entries and tells the parent about edits and choices. The line
 * edit's two signals work together: OnEdited completes and remembers the typed length, and
 * OnChanged tells program changes from the echo of an edit by two flags.
 */
#include "toolkit/CompletingComboBox.h"

#include "toolkit/ControlNotify.h"

#include <algorithm>
#include <cctype>
#include <QLineEdit>
#include <QWidget>

CompletingComboBox::CompletingComboBox(QWidget* parent) : MessageWindow<QComboBox>(parent)
{
    setEditable(true);
    setCompleter(nullptr); // completion is this control's own
    setInsertPolicy(QComboBox::NoInsert);
    connect(lineEdit(), &QLineEdit::textEdited, this, &CompletingComboBox::OnEdited);
    connect(lineEdit(), &QLineEdit::textChanged, this, &CompletingComboBox::OnChanged);
    connect(this, &QComboBox::activated, this, [this] { NotifyParent(this, ComboNotify::SelChange); });
}

int CompletingComboBox::Bucket(const std::string& text)
{
    if (text.empty())
        return kBuckets - 1;
    // The cast keeps bytes above 127 from reaching tolower as negative numbers. "Casablanca" gives
    // 2, "7 Days" gives 33, and other first characters give 36.
    const auto c = static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(text[0])));
    if (c >= 'a' && c <= 'z')
        return c - 'a';
    if (c >= '0' && c <= '9')
        return 26 + (c - '0');
    return kBuckets - 1;
}

int CompletingComboBox::AddEntry(const std::string& text)
{
    std::vector<std::string>& bucket = m_buckets[static_cast<size_t>(Bucket(text))];
    // The comparison is exact: "Alien" and "alien" share a bucket but are both kept.
    if (std::find(bucket.begin(), bucket.end(), text) != bucket.end())
        return -1;
    bucket.push_back(text);
    // Adding to the list leaves the entry field as it is.
    const int before = currentIndex();
    const QString field = lineEdit()->text();
    addItem(QString::fromStdString(text));
    // Qt selects the first item added to an empty box, which would overwrite what stands in the
    // field.
    if (currentIndex() != before) {
        setCurrentIndex(before);
        setEditText(field);
    }
    return count() - 1;
}

void CompletingComboBox::ClearEntries()
{
    const QString field = lineEdit()->text();
    clear();
    setEditText(field);
    for (auto& bucket : m_buckets)
        bucket.clear();
}

std::string CompletingComboBox::Text() const
{
    return lineEdit()->text().toStdString();
}

void CompletingComboBox::OnEdited(const QString& text)
{
    // The change signal of this edit follows this one; it must not count as set by the program.
    m_editEchoed = true;
    // With the entry "Abba", typing "ab" shows "Abba" with the last two characters selected and a
    // typed length of 2. Typing "b" over the selection makes 3, so completion runs again;
    // Backspace removes the selection and leaves 2, so it does not.
    const bool longer = text.size() > m_typedLength;
    m_typedLength = static_cast<int>(text.size());
    if (longer && !text.isEmpty()) {
        for (int i = 0; i < count(); ++i) {
            const QString entry = itemText(i);
            if (!entry.startsWith(text, Qt::CaseInsensitive))
                continue;
            m_completing = true;
            lineEdit()->setText(entry);
            lineEdit()->setSelection(static_cast<int>(text.size()),
                                     static_cast<int>(entry.size() - text.size()));
            m_completing = false;
            break;
        }
    }
    NotifyParent(this, ComboNotify::EditChange);
}

void CompletingComboBox::OnChanged(const QString& text)
{
    // The completed text must not count as typed, or the next key would not look like a longer
    // text.
    if (m_completing)
        return;
    if (m_editEchoed) {
        m_editEchoed = false;
        return;
    }
    // Set by the program or by choosing an entry: that is now the text as typed.
    m_typedLength = static_cast<int>(text.size());
}
