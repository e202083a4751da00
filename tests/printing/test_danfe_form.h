/*
 * Builds two small report forms that tests hand to the component through factory functions. Each
 * constructor lays out bands and controls on RLNFe, and Preparar() later fills their texts,
 * finding the controls by name, so a name changed in one place must change in the other. The texts
 * come from the note, event or voiding that the inherited pointers refer to. FillTestNote makes a
 * note with predictable values to look for in the output.
 */
#pragma once

// A small DANFE layout for the component's tests: title, key and its bar code,
// recipient, page numbers and one row per item.

#include <memory>
#include <string>

#include "nfe/messages/env_evento.h"
#include "nfe/messages/number_voiding.h"
#include "nfe/model/nfe.h"
#include "platform/text/text_utils.h"
#include "printing/danfe/frl_danfe_rl.h"
#include "printing/danfe/kesp_nfe_danfe_rl.h"

namespace velnor::test {

// Preparar() dereferences fpNFe and fpDANFe without a test, so this layout needs a note;
// TestEventForm can do without one.
class TestDanfeForm : public TfrlDANFeRL {
 public:
  TestDanfeForm() {
    using namespace report;
    auto label = [](std::string name, double left, double top, double width) {
      Control c;
      c.Rename(std::move(name));
      c.left = left;
      c.top = top;
      c.width = width;
      c.height = 14;
      return c;
    };
    // rliFolha spans 600 to 660 and rliUltima starts at 660, so page number and page count print
    // side by side.
    Control page = label("rliFolha", 600, 0, 60);
    page.kind = ControlKind::SystemInfo;
    page.text = "FOLHA ";
    Control last = label("rliUltima", 660, 0, 40);
    last.kind = ControlKind::SystemInfo;
    last.info = SystemInfoKind::LastPageNumber;
    last.text = "/";
    Control barcode = label("rlbCodigoBarras", 0, 40, 340);
    barcode.kind = ControlKind::Barcode128;
    barcode.height = 40;
    Band header;
    header.name = "rlbCabecalho";
    header.type = BandType::Header;
    header.height = 100;
    // The header is 100 high: title at 0, key at 20, bar code from 40 to 80, recipient from 84 to
    // 98.
    header.SetControls({label("rllTitulo", 0, 0, 300), page,    last,
                       label("rllChave", 0, 20, 500), barcode, label("rllDestinatario", 0, 84, 500)});
    Band item;
    item.name = "rlbItem";
    item.height = 16;
    item.SetControls({label("txtDescricao", 0, 0, 600)});
    Band items;
    items.name = "rlbItens";
    // The band has no controls of its own; its rows come from "subItens", the name under which
    // Preparar() registers the data callback.
    items.SetSubReports({SubReport{"subItens", {item}}});
    RLNFe.Layout().SetBands({header, items});
  }

 protected:
  void Preparar() override {
    RLNFe.ControlNamed("rllTitulo").text = fpDANFe->Cancelada ? "DANFE CANCELADO" : "DANFE";
    const std::string key = KeepDigitsOnly(fpNFe->infNFe.ID);
    RLNFe.ControlNamed("rllChave").text = "CHAVE " + key;
    RLNFe.ControlNamed("rlbCodigoBarras").text = key;
    RLNFe.ControlNamed("rllDestinatario").text = fpNFe->Dest.xNome;
    // Records count from 1 and Det from 0. With two items, records 1 and 2 read indexes 0 and 1,
    // and record 3 returns false to end the rows. The callback captures this, so it must not be
    // called after the form is gone.
    RLNFe.SetDataRecord("subItens", [this](int recNo) {
      if (recNo > fpNFe->Det.Count()) return false;
      RLNFe.ControlNamed("txtDescricao").text = fpDANFe->ManterXProd(*fpNFe, recNo - 1);
      return true;
    });
  }
};

inline TfrlDANFeRL::TFormClass TestDanfeFormClass() {
  return [] { return std::unique_ptr<TfrlDANFeRL>(new TestDanfeForm()); };
}

// A note with key "35...<number>", recipient and `items` items.
inline void FillTestNote(TNFe& nfe, int number, int items) {
  std::string digits = std::to_string(number);
  // The number is padded to nine digits, 12 becoming "000000012", which gives 25 + 9 + 10 = 44
  // digits. It must not be negative or longer than nine digits, or the padding length goes wrong.
  std::string key = "3526031122233300018155001" + std::string(9 - digits.size(), '0') + digits + "1000000010";
  nfe.infNFe.ID = "NFe" + key;
  nfe.Ide.nNF = number;
  nfe.Ide.dEmi = 46091;  // 10/03/2026
  nfe.Emit.CNPJCPF = "11222333000181";
  nfe.Dest.xNome = "Destinatário Número " + digits;
  nfe.Dest.CNPJCPF = "11222333000181";
  nfe.Total.ICMSTot.vNF = Currency::FromInteger(1234);
  for (int i = 1; i <= items; ++i) nfe.Det.New()->Prod.xProd = "Produto " + std::to_string(i);
}

}  // namespace velnor::test

namespace velnor::test {

// An event or voiding layout: its identifier and the recipient of the
// document it prints with, when there is one.
class TestEventForm : public TfrlDANFeRL {
 public:
  TestEventForm() {
    report::Control line;
    line.Rename("rllEvento");
    line.width = 700;
    line.height = 14;
    // The copy keeps width and height; at top 20 it ends at 34, inside the band's 40.
    report::Control party = line;
    party.Rename("rllDestinatario");
    party.top = 20;
    report::Band band;
    band.name = "rlbEvento";
    band.type = report::BandType::Title;
    band.height = 40;
    band.SetControls({line, party});
    RLNFe.Layout().SetBands({band});
  }

 protected:
  void Preparar() override {
    // An event takes precedence over a voiding. The "?" makes it visible in the printed text that
    // neither was set.
    RLNFe.ControlNamed("rllEvento").text = fpEvento != nullptr    ? "EVENTO " + fpEvento->InfEvento.id
                                           : fpInutNFe != nullptr ? "INUTILIZAÇÃO " + fpInutNFe->ID
                                                                  : "?";
    RLNFe.ControlNamed("rllDestinatario").text = fpNFe != nullptr ? fpNFe->Dest.xNome : "SEM DOCUMENTO";
  }
};

inline TfrlDANFeRL::TFormClass TestEventFormClass() {
  return [] { return std::unique_ptr<TfrlDANFeRL>(new TestEventForm()); };
}

}  // namespace velnor::test
