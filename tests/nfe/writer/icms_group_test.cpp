// The ICMS group: exact bytes per situation, layout version and forcing rule,
// the element IDs quoted in alerts, and a sweep that puts every situation the
// layouts accept into a whole note and validates it against the schema.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nfe/writer/nfe_w.h"
#include "tests/nfe/writer/icms_cases.h"
#include "tests/nfe/writer/nfe_writer_fixture.h"
#include "tests/nfe/writer/note_schema_helpers.h"
#include "tests/support/xml_schema.h"

namespace velnor {
namespace {

// Every fills the ICMS with FillEveryIcmsValue, so each amount shows which field it came from;
// None leaves a freshly constructed TICMS, which shows what a situation writes when its amounts
// are zero.
enum class Values { Every, None };

// One row of the byte-exact table: the inputs that choose a group and the complete ICMS element
// expected for them. Either CST or CSOSN can be irrelevant to a row, depending on crt; the
// irrelevant one is still set, and some rows give it a real code to show that it has no effect.
struct IcmsCase {
  const char* name;
  double versao;
  TpcnCRT crt;
  TpcnCSTIcms cst;
  TpcnCSOSNIcms csosn;
  // Decides between distinctive amounts and zeros. The forcing rules below show their effect in
  // the None rows, since with every value present the blocks they force are written anyway.
  Values values;
  // Copied to ForcarGerarTagRejeicao938, which makes the writer emit the retained ST elements even
  // when they are zero.
  TForcarGeracaoTag force938;
  // Copied to ForcarGerarTagRejeicao906, which does the same for the effective-value elements, but
  // only for a final consumer.
  TForcarGeracaoTag force906;
  // The outer ICMS element with its tags, compared byte for byte, so element order, decimals and
  // absent elements all count.
  const char* expected;
};

// A minimal note whose item carries the case's ICMS, written.
struct WrittenNote {
  TNFe nfe;
  std::string xml;
  std::vector<std::string> alerts;
};

// Builds the note in a fixed order: minimal note, emitter and consumer flags, ICMS, then the
// writer's options, which must be set before GerarXml. It expects a newly constructed WrittenNote.
// Name and expected are not read, so callers that only want the XML may leave them empty. Rule 906
// depends on consumidorFinal, hence the default of true that lets the table rows exercise it.
void Write(WrittenNote& note, const IcmsCase& c, bool consumidorFinal = true) {
  test::FillMinimalNote(note.nfe, {.modelo = 55, .versao = c.versao});
  note.nfe.Emit.CRT = c.crt;
  note.nfe.Ide.indFinal = consumidorFinal ? cfConsumidorFinal : cfNao;
  TICMS& icms = note.nfe.Det.GetItem(0)->Imposto.ICMS;
  // Drops the ICMS that the minimal note brings (a base of 21.00 at 18%), which would otherwise
  // leak into the None rows. It has to come before the CST and CSOSN are set, or it would wipe
  // them.
  icms = TICMS();
  if (c.values == Values::Every) test::FillEveryIcmsValue(icms);
  icms.CST = c.cst;
  icms.CSOSN = c.csosn;
  TNFeW writer(note.nfe);
  writer.Opcoes.ForcarGerarTagRejeicao938 = c.force938;
  writer.Opcoes.ForcarGerarTagRejeicao906 = c.force906;
  writer.GerarXml();
  // The writer is local to this function, so its output is copied into the note for the caller.
  note.xml = writer.Gerador.ArquivoFormatoXML;
  note.alerts = writer.Gerador.ListaDeAlertas;
}

// Expected fragments of the every-value ICMS (rates of layouts 3.10 and 4.00).
#define ORIG "<orig>0</orig>"
// Each number is the field's position in IcmsField plus 0.25: vBC is field 6 and gives 6.25, pICMS
// is field 7 and gives 7.2500. In these layouts rates carry four decimals and amounts two. The
// modBC of 3 is dbiValorOperacao.
#define OWN "<modBC>3</modBC><vBC>6.25</vBC><pICMS>7.2500</pICMS><vICMS>11.25</vICMS>"
// The reduction stands before the base here, as CST 20 and 70 write it.
#define OWN_REDUCED \
  "<modBC>3</modBC><pRedBC>5.2500</pRedBC><vBC>6.25</vBC><pICMS>7.2500</pICMS><vICMS>11.25</vICMS>"
// Same elements as OWN_REDUCED but with the reduction after the base, as CST 90, its partition and
// CSOSN 900 write it. The two orders are not interchangeable in a byte comparison.
#define OWN_OPT_REDUCTION \
  "<modBC>3</modBC><vBC>6.25</vBC><pRedBC>5.2500</pRedBC><pICMS>7.2500</pICMS><vICMS>11.25</vICMS>"
// Own-operation FCP with its base. CST 00 writes only the rate and the amount, so its row spells
// them out instead of using this.
#define FCP "<vBCFCP>12.25</vBCFCP><pFCP>13.2500</pFCP><vFCP>14.25</vFCP>"
// The part of the ST block shared by ST and ST_MARGIN_TWO_DECIMALS, which differ only in how
// pMVAST is formatted.
#define ST_TAIL \
  "<pRedBCST>20.2500</pRedBCST><vBCST>21.25</vBCST><pICMSST>22.2500</pICMSST><vICMSST>23.25</vICMSST>"
#define ST "<modBCST>4</modBCST><pMVAST>19.2500</pMVAST>" ST_TAIL
// CST 90 and the partition of CST 90 write the margin as 19.25, where the other ST groups write
// 19.2500.
#define ST_MARGIN_TWO_DECIMALS "<modBCST>4</modBCST><pMVAST>19.25</pMVAST>" ST_TAIL
#define FCPST "<vBCFCPST>24.25</vBCFCPST><pFCPST>25.2500</pFCPST><vFCPST>26.25</vFCPST>"
// The reason 9 is mdiOutros, set by FillEveryIcmsValue. Layout 2.00 has no vICMSDeson in ICMS40,
// so its row writes vICMS and the reason by hand.
#define EXEMPTION "<vICMSDeson>36.25</vICMSDeson><motDesICMS>9</motDesICMS>"
#define ST_EXEMPTION "<vICMSSTDeson>42.25</vICMSSTDeson><motDesICMSST>9</motDesICMSST>"
// The four retained elements of layout 4.00. In 3.10 only vBCSTRet and vICMSSTRet appear, which is
// why the 3.10 rows spell them out.
#define RETAINED                                                                              \
  "<vBCSTRet>29.25</vBCSTRet><pST>30.2500</pST><vICMSSubstituto>31.25</vICMSSubstituto>" \
  "<vICMSSTRet>32.25</vICMSSTRet>"
// What rule 938 forces in 4.00 when nothing was retained. The retained FCP elements are not forced
// with it.
#define RETAINED_ZEROS                                                                    \
  "<vBCSTRet>0.00</vBCSTRet><pST>0.0000</pST><vICMSSubstituto>0.00</vICMSSubstituto>" \
  "<vICMSSTRet>0.00</vICMSSTRet>"
#define FCPST_RETAINED \
  "<vBCFCPSTRet>33.25</vBCFCPSTRet><pFCPSTRet>34.2500</pFCPSTRet><vFCPSTRet>35.25</vFCPSTRet>"
#define EFFECTIVE \
  "<pRedBCEfet>44.2500</pRedBCEfet><vBCEfet>45.25</vBCEfet><pICMSEfet>46.2500</pICMSEfet><vICMSEfet>47.25</vICMSEfet>"
// What rule 906 forces for a final consumer when the effective values are zero.
#define EFFECTIVE_ZEROS \
  "<pRedBCEfet>0.0000</pRedBCEfet><vBCEfet>0.00</vBCEfet><pICMSEfet>0.0000</pICMSEfet><vICMSEfet>0.00</vICMSEfet>"
#define CREDIT "<pCredSN>38.2500</pCredSN><vCredICMSSN>39.25</vCredICMSSN>"
// Only the partition groups write this pair. It is left out when pBCOp is zero, whatever UFST
// holds.
#define OPERATION "<pBCOp>28.2500</pBCOp><UFST>SP</UFST>"
#define DESTINATION "<vBCSTDest>40.25</vBCSTDest><vICMSSTDest>41.25</vICMSSTDest>"
// The repass groups write these zeros without any forcing rule, as the CST 60 repass row shows.
#define DESTINATION_ZEROS "<vBCSTDest>0.00</vBCSTDest><vICMSSTDest>0.00</vICMSSTDest>"
// Used where the three elements stand together, in CST 02 and 15. CST 53 puts the deferral
// elements before vICMSMono, so its row lists them one by one.
#define MONO "<qBCMono>48.2500</qBCMono><adRemICMS>49.2500</adRemICMS><vICMSMono>50.25</vICMSMono>"

constexpr TpcnCRT kNormal = crtRegimeNormal;
constexpr TpcnCRT kSimples = crtSimplesNacional;
constexpr auto kEvery = Values::Every;
constexpr auto kNone = Values::None;

// Adjacent literals and macros join into one string per row. Rows come in groups that vary one
// input at a time: the same CST across layouts, with values and with zeros, with a rule off, on,
// or limited to one environment. The minimal note is in homologation, so fgtSomenteProducao leaves
// CST 60 bare while fgtSomenteHomologacao writes the zeros. The last rows cover which branch the
// regime selects: monophasic CSTs win over the CSOSN, and excess revenue goes by CST.
const IcmsCase kCases[] = {
    {"CST 00 in 4.00 adds pFCP and vFCP", 4.0, kNormal, cst00, csosn900, kEvery, fgtNunca, fgtNunca,
     "<ICMS><ICMS00>" ORIG "<CST>00</CST>" OWN "<pFCP>13.2500</pFCP><vFCP>14.25</vFCP></ICMS00></ICMS>"},
    {"CST 00 in 3.10", 3.10, kNormal, cst00, csosn900, kEvery, fgtNunca, fgtNunca,
     "<ICMS><ICMS00>" ORIG "<CST>00</CST>" OWN "</ICMS00></ICMS>"},
    {"CST 00 in 2.00 has two-decimal rates", 2.0, kNormal, cst00, csosn900, kEvery, fgtNunca, fgtNunca,
     "<ICMS><ICMS00>" ORIG "<CST>00</CST><modBC>3</modBC><vBC>6.25</vBC><pICMS>7.25</pICMS>"
     "<vICMS>11.25</vICMS></ICMS00></ICMS>"},
    {"CST 10 in 4.00", 4.0, kNormal, cst10, csosnVazio, kEvery, fgtNunca, fgtNunca,
     "<ICMS><ICMS10>" ORIG "<CST>10</CST>" OWN FCP ST FCPST ST_EXEMPTION "</ICMS10></ICMS>"},
    {"CST 10 in 3.10", 3.10, kNormal, cst10, csosnVazio, kEvery, fgtNunca, fgtNunca,
     "<ICMS><ICMS10>" ORIG "<CST>10</CST>" OWN ST "</ICMS10></ICMS>"},
    {"partition of CST 10 with a two-decimal reduction", 4.0, kNormal, cstPart10, csosnVazio, kEvery,
     fgtNunca, fgtNunca,
     "<ICMS><ICMSPart>" ORIG "<CST>10</CST><modBC>3</modBC><vBC>6.25</vBC><pRedBC>5.25</pRedBC>"
     "<pICMS>7.2500</pICMS><vICMS>11.25</vICMS>" ST FCPST OPERATION "</ICMSPart></ICMS>"},
    {"CST 20 in 3.10", 3.10, kNormal, cst20, csosnVazio, kEvery, fgtNunca, fgtNunca,
     "<ICMS><ICMS20>" ORIG "<CST>20</CST>" OWN_REDUCED EXEMPTION "</ICMS20></ICMS>"},
    {"CST 20 in 4.00", 4.0, kNormal, cst20, csosnVazio, kEvery, fgtNunca, fgtNunca,
     "<ICMS><ICMS20>" ORIG "<CST>20</CST>" OWN_REDUCED FCP EXEMPTION "</ICMS20></ICMS>"},
    {"CST 30 in 4.00", 4.0, kNormal, cst30, csosnVazio, kEvery, fgtNunca, fgtNunca,
     "<ICMS><ICMS30>" ORIG "<CST>30</CST>" ST FCPST EXEMPTION "</ICMS30></ICMS>"},
    {"CST 41 in 3.10 shares ICMS40", 3.10, kNormal, cst41, csosnVazio, kEvery, fgtNunca, fgtNunca,
     "<ICMS><ICMS40>" ORIG "<CST>41</CST>" EXEMPTION "</ICMS40></ICMS>"},
    {"CST 50 with no exemption", 4.0, kNormal, cst50, csosnVazio, kNone, fgtNunca, fgtNunca,
     "<ICMS><ICMS40>" ORIG "<CST>50</CST></ICMS40></ICMS>"},
    {"CST 40 in 2.00 writes vICMS and the reason", 2.0, kNormal, cst40, csosnVazio, kEvery, fgtNunca,
     fgtNunca, "<ICMS><ICMS40>" ORIG "<CST>40</CST><vICMS>11.25</vICMS><motDesICMS>9</motDesICMS></ICMS40></ICMS>"},
    {"CST 51 in 4.00", 4.0, kNormal, cst51, csosnVazio, kEvery, fgtNunca, fgtNunca,
     "<ICMS><ICMS51>" ORIG "<CST>51</CST><modBC>3</modBC><pRedBC>5.2500</pRedBC><vBC>6.25</vBC>"
     "<pICMS>7.2500</pICMS><vICMSOp>8.25</vICMSOp><pDif>9.2500</pDif><vICMSDif>10.25</vICMSDif>"
     "<vICMS>11.25</vICMS>" FCP "<pFCPDif>15.2500</pFCPDif><vFCPDif>16.25</vFCPDif>"
     "<vFCPEfet>17.25</vFCPEfet></ICMS51></ICMS>"},
    {"CST 60 in 4.00", 4.0, kNormal, cst60, csosnVazio, kEvery, fgtNunca, fgtNunca,
     "<ICMS><ICMS60>" ORIG "<CST>60</CST>" RETAINED FCPST_RETAINED EFFECTIVE "</ICMS60></ICMS>"},
    {"CST 60 in 3.10", 3.10, kNormal, cst60, csosnVazio, kEvery, fgtNunca, fgtNunca,
     "<ICMS><ICMS60>" ORIG "<CST>60</CST><vBCSTRet>29.25</vBCSTRet><vICMSSTRet>32.25</vICMSSTRet>"
     "</ICMS60></ICMS>"},
    {"CST 60 with zeros and no forcing", 4.0, kNormal, cst60, csosnVazio, kNone, fgtNunca, fgtNunca,
     "<ICMS><ICMS60>" ORIG "<CST>60</CST></ICMS60></ICMS>"},
    {"CST 60 with zeros under rule 938", 4.0, kNormal, cst60, csosnVazio, kNone, fgtSempre, fgtNunca,
     "<ICMS><ICMS60>" ORIG "<CST>60</CST>" RETAINED_ZEROS "</ICMS60></ICMS>"},
    {"rule 938 for production only, in homologation", 4.0, kNormal, cst60, csosnVazio, kNone,
     fgtSomenteProducao, fgtNunca, "<ICMS><ICMS60>" ORIG "<CST>60</CST></ICMS60></ICMS>"},
    {"rule 938 for homologation only, in homologation", 4.0, kNormal, cst60, csosnVazio, kNone,
     fgtSomenteHomologacao, fgtNunca, "<ICMS><ICMS60>" ORIG "<CST>60</CST>" RETAINED_ZEROS "</ICMS60></ICMS>"},
    {"CST 60 with zeros under rule 906", 4.0, kNormal, cst60, csosnVazio, kNone, fgtNunca, fgtSempre,
     "<ICMS><ICMS60>" ORIG "<CST>60</CST>" EFFECTIVE_ZEROS "</ICMS60></ICMS>"},
    {"CST 70 in 4.00", 4.0, kNormal, cst70, csosnVazio, kEvery, fgtNunca, fgtNunca,
     "<ICMS><ICMS70>" ORIG "<CST>70</CST>" OWN_REDUCED FCP ST FCPST EXEMPTION ST_EXEMPTION
     "</ICMS70></ICMS>"},
    {"CST 90 in 4.00 with a two-decimal margin", 4.0, kNormal, cst90, csosnVazio, kEvery, fgtNunca,
     fgtNunca,
     "<ICMS><ICMS90>" ORIG "<CST>90</CST>" OWN_OPT_REDUCTION FCP ST_MARGIN_TWO_DECIMALS FCPST EXEMPTION
     ST_EXEMPTION "</ICMS90></ICMS>"},
    {"CST 90 with zeros", 4.0, kNormal, cst90, csosnVazio, kNone, fgtNunca, fgtNunca,
     "<ICMS><ICMS90>" ORIG "<CST>90</CST></ICMS90></ICMS>"},
    {"partition of CST 90", 4.0, kNormal, cstPart90, csosnVazio, kEvery, fgtNunca, fgtNunca,
     "<ICMS><ICMSPart>" ORIG "<CST>90</CST>" OWN_OPT_REDUCTION ST_MARGIN_TWO_DECIMALS FCPST OPERATION
     "</ICMSPart></ICMS>"},
    {"repass of CST 41 in 4.00", 4.0, kNormal, cstRep41, csosnVazio, kEvery, fgtNunca, fgtNunca,
     "<ICMS><ICMSST>" ORIG "<CST>41</CST>" RETAINED FCPST_RETAINED DESTINATION EFFECTIVE
     "</ICMSST></ICMS>"},
    {"repass of CST 41 with zeros under rule 938", 4.0, kNormal, cstRep41, csosnVazio, kNone, fgtSempre,
     fgtNunca, "<ICMS><ICMSST>" ORIG "<CST>41</CST>" RETAINED_ZEROS DESTINATION_ZEROS "</ICMSST></ICMS>"},
    {"repass of CST 60 in 4.00", 4.0, kNormal, cstRep60, csosnVazio, kNone, fgtNunca, fgtNunca,
     "<ICMS><ICMSST>" ORIG "<CST>60</CST><vBCSTRet>0.00</vBCSTRet><vICMSSTRet>0.00</vICMSSTRet>"
     DESTINATION_ZEROS "</ICMSST></ICMS>"},
    {"repass of CST 60 in 3.10 keeps the ICMS60 name", 3.10, kNormal, cstRep60, csosnVazio, kNone,
     fgtNunca, fgtNunca,
     "<ICMS><ICMS60>" ORIG "<CST>60</CST><vBCSTRet>0.00</vBCSTRet><vICMSSTRet>0.00</vICMSSTRet>"
     DESTINATION_ZEROS "</ICMS60></ICMS>"},
    {"CST 02", 4.0, kNormal, cst02, csosnVazio, kEvery, fgtNunca, fgtNunca,
     "<ICMS><ICMS02>" ORIG "<CST>02</CST>" MONO "</ICMS02></ICMS>"},
    {"CST 15", 4.0, kNormal, cst15, csosnVazio, kEvery, fgtNunca, fgtNunca,
     "<ICMS><ICMS15>" ORIG "<CST>15</CST>" MONO "<qBCMonoReten>51.2500</qBCMonoReten>"
     "<adRemICMSReten>52.2500</adRemICMSReten><vICMSMonoReten>53.25</vICMSMonoReten>"
     "<pRedAdRem>54.25</pRedAdRem><motRedAdRem>1</motRedAdRem></ICMS15></ICMS>"},
    {"CST 15 with zeros", 4.0, kNormal, cst15, csosnVazio, kNone, fgtNunca, fgtNunca,
     "<ICMS><ICMS15>" ORIG "<CST>15</CST><adRemICMS>0.0000</adRemICMS><vICMSMono>0.00</vICMSMono>"
     "<adRemICMSReten>0.0000</adRemICMSReten><vICMSMonoReten>0.00</vICMSMonoReten></ICMS15></ICMS>"},
    {"CST 53", 4.0, kNormal, cst53, csosnVazio, kEvery, fgtNunca, fgtNunca,
     "<ICMS><ICMS53>" ORIG "<CST>53</CST><qBCMono>48.2500</qBCMono><adRemICMS>49.2500</adRemICMS>"
     "<vICMSMonoOp>56.25</vICMSMonoOp><pDif>9.2500</pDif><vICMSMonoDif>57.25</vICMSMonoDif>"
     "<vICMSMono>50.25</vICMSMono></ICMS53></ICMS>"},
    {"CST 61 keeps four decimals in 2.00", 2.0, kNormal, cst61, csosnVazio, kEvery, fgtNunca, fgtNunca,
     "<ICMS><ICMS61>" ORIG "<CST>61</CST><qBCMonoRet>58.2500</qBCMonoRet>"
     "<adRemICMSRet>59.2500</adRemICMSRet><vICMSMonoRet>60.25</vICMSMonoRet></ICMS61></ICMS>"},
    {"CST 45 gives an inner ICMS", 4.0, kNormal, cst45, csosnVazio, kEvery, fgtNunca, fgtNunca,
     "<ICMS><ICMS>" ORIG "<CST>45</CST></ICMS></ICMS>"},
    {"CST 80", 4.0, kNormal, cst80, csosnVazio, kEvery, fgtNunca, fgtNunca,
     "<ICMS><ICMS80>" ORIG "<CST>80</CST></ICMS80></ICMS>"},
    {"other state's ICMS", 4.0, kNormal, cstICMSOutraUF, csosnVazio, kEvery, fgtNunca, fgtNunca,
     "<ICMS><ICMS>" ORIG "<CST>90</CST></ICMS></ICMS>"},
    {"CSOSN 101", 4.0, kSimples, cst10, csosn101, kEvery, fgtNunca, fgtNunca,
     "<ICMS><ICMSSN101>" ORIG "<CSOSN>101</CSOSN>" CREDIT "</ICMSSN101></ICMS>"},
    {"CSOSN 103 shares ICMSSN102", 4.0, kSimples, cst10, csosn103, kEvery, fgtNunca, fgtNunca,
     "<ICMS><ICMSSN102>" ORIG "<CSOSN>103</CSOSN></ICMSSN102></ICMS>"},
    {"CSOSN 201 in 4.00", 4.0, kSimples, cst10, csosn201, kEvery, fgtNunca, fgtNunca,
     "<ICMS><ICMSSN201>" ORIG "<CSOSN>201</CSOSN>" ST FCPST CREDIT "</ICMSSN201></ICMS>"},
    {"CSOSN 201 in 3.10", 3.10, kSimples, cst10, csosn201, kEvery, fgtNunca, fgtNunca,
     "<ICMS><ICMSSN201>" ORIG "<CSOSN>201</CSOSN>" ST CREDIT "</ICMSSN201></ICMS>"},
    {"CSOSN 203 shares ICMSSN202", 4.0, kSimples, cst10, csosn203, kEvery, fgtNunca, fgtNunca,
     "<ICMS><ICMSSN202>" ORIG "<CSOSN>203</CSOSN>" ST FCPST "</ICMSSN202></ICMS>"},
    {"CSOSN 500 in 4.00", 4.0, kSimples, cst10, csosn500, kEvery, fgtNunca, fgtNunca,
     "<ICMS><ICMSSN500>" ORIG "<CSOSN>500</CSOSN>" RETAINED FCPST_RETAINED EFFECTIVE
     "</ICMSSN500></ICMS>"},
    {"CSOSN 500 in 3.10 under rule 938", 3.10, kSimples, cst10, csosn500, kNone, fgtSempre, fgtNunca,
     "<ICMS><ICMSSN500>" ORIG "<CSOSN>500</CSOSN><vBCSTRet>0.00</vBCSTRet><vICMSSTRet>0.00</vICMSSTRet>"
     "</ICMSSN500></ICMS>"},
    {"CSOSN 900 in 4.00", 4.0, kSimples, cst10, csosn900, kEvery, fgtNunca, fgtNunca,
     "<ICMS><ICMSSN900>" ORIG "<CSOSN>900</CSOSN>" OWN_OPT_REDUCTION ST FCPST CREDIT
     "</ICMSSN900></ICMS>"},
    {"CSOSN 900 with zeros", 4.0, kSimples, cst10, csosn900, kNone, fgtNunca, fgtNunca,
     "<ICMS><ICMSSN900>" ORIG "<CSOSN>900</CSOSN></ICMSSN900></ICMS>"},
    {"empty CSOSN", 4.0, kSimples, cst10, csosnVazio, kNone, fgtNunca, fgtNunca,
     "<ICMS><ICMSSN>" ORIG "<CSOSN/></ICMSSN></ICMS>"},
    {"Simples Nacional with CST 02 takes the monophasic group", 4.0, kSimples, cst02, csosn101, kEvery,
     fgtNunca, fgtNunca, "<ICMS><ICMS02>" ORIG "<CST>02</CST>" MONO "</ICMS02></ICMS>"},
    {"excess revenue takes the CST branch", 4.0, crtSimplesExcessoReceita, cst00, csosn101, kNone,
     fgtNunca, fgtNunca,
     "<ICMS><ICMS00>" ORIG "<CST>00</CST><modBC>0</modBC><vBC>0.00</vBC><pICMS>0.0000</pICMS>"
     "<vICMS>0.00</vICMS></ICMS00></ICMS>"},
};

class IcmsGroup : public testing::TestWithParam<IcmsCase> {};

// Compares the whole ICMS element, so an extra, missing or misplaced element fails just as a wrong
// value does.
TEST_P(IcmsGroup, WritesTheSituationsElements) {
  WrittenNote note;
  Write(note, GetParam());
  EXPECT_EQ(test::ElementText(note.xml, "ICMS"), GetParam().expected);
}

// Tests are named by position because gtest accepts only letters, digits and underscores in a
// parameter name, and the rows' names contain spaces and points. A row inserted in the middle
// therefore renumbers the ones after it.
INSTANTIATE_TEST_SUITE_P(Cases, IcmsGroup, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<IcmsCase>& info) {
                           return "Case" + std::to_string(info.index);
                         });

// The counterpart of the table row for CST 60 with zeros under rule 906: the same inputs, but a
// buyer who is not a final consumer, so the effective zeros disappear.
TEST(IcmsGroupRules, EffectiveBlockUnderRule906NeedsAFinalConsumer) {
  WrittenNote note;
  Write(note, {"", 4.0, kNormal, cst60, csosnVazio, kNone, fgtNunca, fgtSempre, ""}, false);
  EXPECT_EQ(test::ElementText(note.xml, "ICMS"), "<ICMS><ICMS60>" ORIG "<CST>60</CST></ICMS60></ICMS>");
}

// Keeps the minimal note's own ICMS, 21.00 at 18% giving 3.78, and adds only an FCP base of 100.
// ICMS00 has no element for that base, and with a zero rate and amount neither pFCP nor vFCP is
// written.
TEST(IcmsGroupRules, Cst00IgnoresAnFcpBaseAlone) {
  WrittenNote note;
  test::FillMinimalNote(note.nfe, {.modelo = 55, .versao = 4.0});
  note.nfe.Det.GetItem(0)->Imposto.ICMS.vBCFCP = Currency::FromInteger(100);
  TNFeW writer(note.nfe);
  writer.GerarXml();
  EXPECT_EQ(test::ElementText(writer.Gerador.ArquivoFormatoXML, "ICMS00"),
            "<ICMS00>" ORIG "<CST>00</CST><modBC>3</modBC><vBC>21.00</vBC><pICMS>18.0000</pICMS>"
            "<vICMS>3.78</vICMS></ICMS00>");
}

// Only modBC drops out: the rates and amounts of CST 51 are still written as zeros, and the FCP
// elements stay absent.
TEST(IcmsGroupRules, Cst51LeavesOutAnUnsetModBC) {
  WrittenNote note;
  test::FillMinimalNote(note.nfe, {.modelo = 55, .versao = 4.0});
  TICMS& icms = note.nfe.Det.GetItem(0)->Imposto.ICMS;
  icms = TICMS();
  icms.CST = cst51;
  // Has to be set explicitly, because a fresh TICMS holds a modBC that is written as 0, as the
  // excess revenue row shows.
  icms.modBC = dbiNenhum;
  TNFeW writer(note.nfe);
  writer.GerarXml();
  EXPECT_EQ(test::ElementText(writer.Gerador.ArquivoFormatoXML, "ICMS51"),
            "<ICMS51>" ORIG "<CST>51</CST><pRedBC>0.0000</pRedBC><vBC>0.00</vBC><pICMS>0.0000</pICMS>"
            "<vICMSOp>0.00</vICMSOp><pDif>0.0000</pDif><vICMSDif>0.00</vICMSDif><vICMS>0.00</vICMS>"
            "</ICMS51>");
}

// The condition is that pBCOp differs from zero, not that it is positive. A raw value of -10000 is
// -1.0000, since Currency counts ten-thousandths, and it brings out both elements; UFST, unset
// here, then comes as an empty element.
TEST(IcmsGroupRules, PartitionWritesOwnOperationOnlyWhenGiven) {
  for (const auto& [pBCOp, expected] : std::vector<std::pair<std::int64_t, std::string>>{
           {0, ""}, {-10000, "<pBCOp>-1.0000</pBCOp><UFST/>"}}) {
    WrittenNote note;
    test::FillMinimalNote(note.nfe, {.modelo = 55, .versao = 4.0});
    TICMS& icms = note.nfe.Det.GetItem(0)->Imposto.ICMS;
    icms.CST = cstPart10;
    icms.pBCOp = Currency::FromRaw(pBCOp);
    TNFeW writer(note.nfe);
    writer.GerarXml();
    const std::string group = test::ElementText(writer.Gerador.ArquivoFormatoXML, "ICMSPart");
    // Only the tail is compared, because the start of the group carries the minimal note's own
    // values. Including vICMSST in the tail proves that nothing stands between it and the pair,
    // and that the pair is absent in the zero case.
    EXPECT_TRUE(group.ends_with("<vICMSST>0.00</vICMSST>" + expected + "</ICMSPart>")) << group;
  }
}

// An oversized value makes the element writer quote the element's layout ID.
struct IdCase {
  double versao;
  TpcnCRT crt;
  TpcnCSTIcms cst;
  TpcnCSOSNIcms csosn;
  // A pointer to member lets one test body overflow whichever field the row names.
  Currency TICMS::*field;
  // Holds the ID together with the element name, so that an alert about another element with the
  // same ID does not match.
  const char* quoted;
};

class IcmsGroupIds : public testing::TestWithParam<IdCase> {};

// Fills every value so that the element under test is certain to be written, then makes that one
// field too large and looks for its ID in the alerts.
TEST_P(IcmsGroupIds, AlertQuotesTheElementsId) {
  const IdCase& c = GetParam();
  WrittenNote note;
  test::FillMinimalNote(note.nfe, {.modelo = 55, .versao = c.versao});
  note.nfe.Emit.CRT = c.crt;
  TICMS& icms = note.nfe.Det.GetItem(0)->Imposto.ICMS;
  test::FillEveryIcmsValue(icms);
  icms.CST = c.cst;
  icms.CSOSN = c.csosn;
  // Ten to the 14th has 15 integer digits, too long for the element. Scaled to four decimals it is
  // ten to the 18th, which still fits a signed 64-bit integer (about 9.22 times ten to the 18th),
  // so the writer gets the real value and not a wrapped one.
  icms.*c.field = Currency::FromInteger(100000000000000);
  TNFeW writer(note.nfe);
  writer.GerarXml();
  // Counts matching alerts, each true adding 1, instead of comparing the whole list: other alerts
  // may be present, but the oversized element must be reported exactly once.
  int quoting = 0;
  for (const std::string& alert : writer.Gerador.ListaDeAlertas)
    quoting += alert.find(c.quoted) != std::string::npos;
  EXPECT_EQ(quoting, 1) << testing::PrintToString(writer.Gerador.ListaDeAlertas);
}

// The ID belongs to the group as well as to the element: pDif is N16b in CST 51 but N17 in CST 53,
// and vICMSDeson is N13a in CST 40 but N27a in CST 20.
INSTANTIATE_TEST_SUITE_P(
    Ids, IcmsGroupIds,
    testing::Values(IdCase{4.0, kSimples, cst00, csosn500, &TICMS::pST, "ID:N26.1/pST"},
                    IdCase{3.10, kNormal, cst40, csosnVazio, &TICMS::vICMSDeson, "ID:N13a/vICMSDeson"},
                    IdCase{4.0, kNormal, cst20, csosnVazio, &TICMS::vICMSDeson, "ID:N27a/vICMSDeson"},
                    IdCase{4.0, kNormal, cst60, csosnVazio, &TICMS::vBCFCPSTRet, "ID:N23a/vBCFCPSTRet"},
                    IdCase{4.0, kNormal, cst70, csosnVazio, &TICMS::vFCP, "ID:N23d/vFCP"},
                    IdCase{4.0, kNormal, cstRep41, csosnVazio, &TICMS::vFCPSTRet, "ID:N27c/vFCPSTRet"},
                    IdCase{4.0, kNormal, cstRep60, csosnVazio, &TICMS::vBCSTRet,
                           "ID:N26/vBCSTRet(BC do ICMS ST retido)"},
                    IdCase{4.0, kNormal, cst53, csosnVazio, &TICMS::pDif, "ID:N17/pDif"},
                    IdCase{4.0, kNormal, cst51, csosnVazio, &TICMS::pDif, "ID:N16b/pDif"}));

// Every situation in both layouts, with every value and with none, forcing
// rules on and off: whatever the layout accepts validates.
bool LayoutRefuses(double versao, TpcnCRT crt, TpcnCSTIcms cst, TpcnCSOSNIcms csosn, Values values,
                   bool forced) {
  // Mirrors the writer's choice of branch: only crtSimplesNacional with a CST outside the four
  // monophasic ones goes by CSOSN. The monophasic CSTs fall through to the switch, so CST 02 under
  // Simples Nacional is still refused in 3.10.
  const bool simples = crt == crtSimplesNacional && cst != cst02 && cst != cst15 && cst != cst53 &&
                       cst != cst61;
  // An empty CSOSN produces a group named ICMSSN, which the layouts do not know.
  if (simples) return csosn == csosnVazio;
  switch (cst) {
    case cst45: case cst80: case cst81: case cstVazio: case cstICMSOutraUF: case cstICMSSN:
      return true;  // no such group in the layouts
    case cstPart10: case cstPart90:
      // With no values pBCOp is zero, and the writer then leaves both elements out.
      return values == Values::None;  // pBCOp and UFST are required
    case cst02: case cst15: case cst53: case cst61:
      return versao < 4;  // monophasic fuels came with 4.00
    case cstRep60:
      return versao < 4;  // ICMS60 holding the repass elements
    case cstRep41:
      return versao < 4 && (values == Values::Every || forced);  // FCP and effective values
    case cst51:
      return versao < 4 && values == Values::None;  // 3.10 refuses a deferral rate of 0
    // Any situation not listed is expected to validate, so a newly added CST that the schema lacks
    // makes the sweep fail until it gets a case here.
    default:
      return false;
  }
}

// Where the table checks exact bytes, this checks that the group fits in a complete note. The
// loops run over enumerator values up to cst61 and csosn900; a situation declared after those is
// not reached until the bounds move.
TEST(IcmsGroupSchema, EverySituationTheLayoutAcceptsValidates) {
  int validated = 0;
  for (double versao : {3.10, 4.0}) {
    for (int cst = 0; cst <= static_cast<int>(cst61); ++cst) {
      for (int csosn = 0; csosn <= static_cast<int>(csosn900); ++csosn) {
        for (TpcnCRT crt : {crtRegimeNormal, crtSimplesNacional}) {
          // The CSOSN only counts for Simples Nacional, the CST only outside it
          // (and for the monophasic fuels).
          if (crt == crtRegimeNormal && csosn != 0) continue;
          // Two CSTs are enough for Simples Nacional: cst00 stands for those where the CSOSN
          // decides, cst02 for the monophasic ones that override it.
          if (crt == crtSimplesNacional && cst != cst00 && cst != cst02) continue;
          for (Values values : {Values::Every, Values::None}) {
            // Turns both rules on or off together; fgtSempre applies in either environment.
            for (bool forced : {false, true}) {
              const auto c = static_cast<TpcnCSTIcms>(cst);
              const auto s = static_cast<TpcnCSOSNIcms>(csosn);
              if (LayoutRefuses(versao, crt, c, s, values, forced)) continue;
              // A new note for each combination, so nothing from the previous one carries over.
              WrittenNote note;
              Write(note,
                    {"", versao, crt, c, s, values, forced ? fgtSempre : fgtNunca,
                     forced ? fgtSempre : fgtNunca, ""});
              // Validates the entire note, not just the ICMS, so a fault elsewhere in the minimal
              // note would show up in every combination. The message names the inputs and prints
              // the group, as the loops give no test name to go by.
              EXPECT_EQ(test::SchemaErrors(note.xml, test::NoteSchema(versao)),
                        std::vector<std::string>{})
                  << versao << " CST " << cst << " CSOSN " << csosn << " CRT " << crt
                  << (values == Values::Every ? " every value" : " no value")
                  << (forced ? " forced" : "") << "\n"
                  << test::ElementText(note.xml, "ICMS");
              ++validated;
            }
          }
        }
      }
    }
  }
  // Guards against an empty sweep: if LayoutRefuses came to refuse nearly everything, the loops
  // would otherwise pass without checking anything.
  EXPECT_GT(validated, 100);
}

}  // namespace
}  // namespace velnor
