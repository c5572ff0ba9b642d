#pragma once

class QWidget;

// What a screen reader says for each control of the window: the entry
// page's date and value fields by the names the record description gives
// them, with their hints as descriptions; buttons and check boxes by their
// text without the access key; the other fields and the grids by what the
// page shows around them.
class AccessibleNames
{
public:
    static void apply(QWidget &window);
};
