// The model's static read-only tables: the setting catalogue, the RPD names, the value symbols
// (two parts) and the messages. The rows are generated from data/model/ by tools/modelgen; every
// caller reaches them through the accessors and lookups below.
#pragma once
#include "kolt/model_records.h"
#include "tables/setting_ids.h"

extern const OptionItemRow kOptionItemRows[kOptionItemCount];
extern const RpdNameRow kRpdNameRows[kRpdNameCount];
extern const ValueSymbol kValueSymbolRows1[kValueSymbolCount1];
extern const ValueSymbol kValueSymbolRows2[kValueSymbolCount2];
extern const MessageRow kMessageRows[kMessageCount];

const TableVector<OptionItemRow>* GetOptionItemTable();
const TableVector<RpdNameRow>* GetRpdNameTable();
// part 1 or 2; any other part gives null.
const TableVector<ValueSymbol>* GetValueSymbolTable(int part);
const TableVector<MessageRow>* GetMessageTable();

// Name lookups compare the whole name exactly, case included; every lookup answers the first
// match in table order (value symbols: first part, then second), or null.
const RpdNameRow* FindRpdName(const char* name);
const RpdNameRow* FindRpdNameByKey(WORD key);
const ValueSymbol* FindOptionValue(WORD settingId, WORD optionCode);
const ValueSymbol* FindOptionValueByName(const char* name);
const MessageRow* FindMessage(WORD messageId);
const MessageRow* FindMessageByName(const char* name);
