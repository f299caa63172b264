// Today's goods waybill ТОРГ-12 (ОКУД 0330212): template and filling.
#pragma once

#include "documents/form_data.h"
#include "report/report_page.h"
#include "report/report_template.h"

// Landscape: the code box, the parties, «ТОВАРНАЯ НАКЛАДНАЯ» with its number and date, the
// fifteen columns, «Всего по накладной», the release and receipt signatures.
ReportTemplate goodsWaybillTemplate();
LaidOutReport layOutGoodsWaybill(const ReportTemplate& tpl, const FormData& data);
