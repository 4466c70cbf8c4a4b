#pragma once

// Registers the catalogue pages with the main window: the film page as list (page 1) and
// as gallery (page 2).
void RegisterCataloguePages();
