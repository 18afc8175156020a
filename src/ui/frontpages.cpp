/*
 * Holds the one record of front-end page handlers, initially all null.
 */
#include "ui/frontpages.h"

FrontPagesType frontPages;
