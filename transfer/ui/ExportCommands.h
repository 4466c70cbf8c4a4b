#pragma once

class QWidget;

// The output menu's "JSON-Export" and "HTML-Export": ask for the file or the folder, export
// the whole catalogue (transfer/CatalogueExport.h) and show the result or the failure.
void ExportCatalogueJson(QWidget* parent);
void ExportCatalogueHtml(QWidget* parent);
