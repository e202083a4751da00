#!/usr/bin/env bash
# Follows the README's section "Trying it by hand" word for word: its ```sh
# blocks, in order, in one shell started in the clone's folder (here one that
# holds the sources' examples and the build folder as "build"), with a home
# folder of its own. Fails when the section has no commands, when a command fails, or
# when the example is not authorised, printed, cancelled and the status answered
# (107 in homologation, 252 in production), when the note whose run was killed
# is not settled by its query (no return file, then 100 and filed), when the
# fake authority leaves its NFeServicos.ini behind, when the install's VERSION
# or the certificate's serial number is not shown, or when the settings are left
# readable by others.
#
# readme_by_hand.sh <source folder> <build folder> <scratch folder>
set -euo pipefail
source=$1 build=$2 scratch=$3

fail() {
  echo "readme_by_hand: $*" >&2
  exit 1
}

rm -rf "$scratch"
mkdir -p "$scratch/home" "$scratch/velnor"
ln -s "$source/examples" "$scratch/velnor/examples"
ln -s "$build" "$scratch/velnor/build"

# The section's commands: its fenced sh blocks, up to the next section.
LC_ALL=C awk '
  /^## / { inside = ($0 == "## Trying it by hand"); next }
  inside && /^```sh$/ { code = 1; next }
  inside && code && /^```$/ { code = 0; next }
  inside && code { print }' "$source/README.md" >"$scratch/commands.sh"
[ -s "$scratch/commands.sh" ] || fail "README.md has no commands under \"## Trying it by hand\""

# One shell, as a reader's terminal: a command that fails stops it. Whatever
# it left running in the background is stopped at the end.
status=0
(
  cd "$scratch/velnor"
  export HOME=$scratch/home
  unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME
  bash -euo pipefail -c 'trap "kill \$(jobs -p) 2>/dev/null || true" EXIT; . "$0"' "$scratch/commands.sh"
) >"$scratch/output.txt" 2>&1 || status=$?
cat "$scratch/output.txt"
[ "$status" -eq 0 ] || fail "the commands stopped with status $status"

# What the commands left: three notes filed, the first cancelled and printed,
# the third by the query after its run was killed, whose answer is the last
# return file.
program=$scratch/home/velnor-teste/programa
erp=$scratch/home/velnor-teste/erp
filed=$(find "$program/xml_notas" -name '*-ProcNFE.xml' | wc -l)
[ "$filed" -eq 3 ] || fail "$filed authorised notes filed, not 3"
cancelled=$(find "$program/xml_notas" -name '*-ProcCAN.xml')
[ "$(echo "$cancelled" | grep -c .)" -eq 1 ] || fail "not one cancellation filed: $cancelled"
key=$(basename "$cancelled" -ProcCAN.xml)
# The settings hold the PFX password: only their owner reads them.
[ "$(stat -c %a "$program/VELNOR.INI")" = 600 ] || fail "VELNOR.INI has mode $(stat -c %a "$program/VELNOR.INI"), not 600"
[ "$(head -c 4 "$program/xmlsalvo/$key.pdf" 2>/dev/null)" = "%PDF" ] || fail "no DANFE of $key as PDF"
grep -q "^135 - Cancelamento de NFe Homologado" "$scratch/output.txt" || fail "the cancellation's answer is not shown"
grep -q "^107 - Serviço em Operação" "$scratch/output.txt" || fail "the status query's answer is not shown"
grep -q "^252 - Rejeição: Ambiente informado diverge do Ambiente de recebimento" "$scratch/output.txt" ||
  fail "the status query in production is not answered 252"
grep -qx "exit status 137" "$scratch/output.txt" || fail "the run of the lost answer was not killed"
lost=$(find "$program/xml_notas" -name '*55001000000103*-ProcNFE.xml')
[ -n "$lost" ] || fail "the note whose answer was lost is not filed"
answer=$(iconv -f WINDOWS-1252 -t UTF-8 "$erp/retorno/recibo.txt" | sed -n 2p | tr -d '\r')
[ "$answer" = 100 ] || fail "the query of the note whose answer was lost answered: $answer"
[ ! -e "$erp/NFeServicos.ini" ] || fail "the fake authority left its NFeServicos.ini behind"
grep -qE '^[0-9]+\.[0-9]+\.[0-9]+ ([0-9a-f]{40}( modificado)?|sem commit)$' "$scratch/output.txt" ||
  fail "no VERSION shown"
serial=$(openssl x509 -in "$scratch/home/velnor-teste/pki/company-cert.pem" -noout -serial)
grep -qx "$serial" "$scratch/output.txt" || fail "the certificate's $serial is not shown"
rm -rf "$scratch"
