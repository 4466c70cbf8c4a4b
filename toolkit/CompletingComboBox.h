#pragma once

#include "platform/gui/WindowMessage.h"

#include <array>
#include <QComboBox>
#include <string>
#include <vector>

// A combo box with an entry field that completes what the user types: when the typed text
// becomes longer, the first entry that starts with it (either case) fills the field and
// the completed part is selected; when it becomes shorter nothing is completed.
class CompletingComboBox : public MessageWindow<QComboBox>
{
public:
    static constexpr int kBuckets = 37;

    explicit CompletingComboBox(QWidget* parent = nullptr);

    // Adds the entry unless the same text is there already; its index, or -1 when skipped.
    int AddEntry(const std::string& text);
    void ClearEntries();
    std::string Text() const;
    // The bucket of the duplicate check: letters by their letter, digits after them, the rest last.
    static int Bucket(const std::string& text);

private:
    void OnEdited(const QString& text);
    void OnChanged(const QString& text);

    std::array<std::vector<std::string>, kBuckets> m_buckets;
    int m_typedLength = 0;     // length of the text as the user typed it
    bool m_completing = false; // inside OnEdited
    bool m_editEchoed = false; // the change signal of a user edit is still to come
};
