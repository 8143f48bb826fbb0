#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the bash, zsh and fish completions of lapforge-cli into OUTDIR,
# from the commands, subcommands and options its help lists, so that they
# follow the tool as it changes.
#   make-completions.sh CLI OUTDIR
set -eu
cli=$1
out=$2
mkdir -p "$out"
table=$(mktemp)
trap 'rm -f "$table"' EXIT

# Lines of the table: COMMAND|SUB|kind|word|description, kind being "command"
# (a word of the list of commands) or "option"; an option that takes a value
# has it after a blank in the word ("--gp2 DIR").
entries() {  # COMMAND SUB -- help text on stdin
    awk -v cmd="$1" -v subc="$2" '
        /^[A-Za-z][A-Za-z ]*:$/ { section = $0; next }
        /^  [^ ]/ {
            line = substr($0, 3)
            word = line; desc = ""
            if (match(line, /   +/)) { word = substr(line, 1, RSTART - 1); desc = substr(line, RSTART + RLENGTH) }
            gsub(/\|/, "/", desc)
            if (section == "Commands:") print cmd "|" subc "|command|" word "|" desc
            if (section == "Options:") {
                n = split(word, names, " ")
                value = n > 1 ? " " names[2] : ""
                k = split(names[1], forms, ",")
                for (i = 1; i <= k; i++) print cmd "|" subc "|option|" forms[i] value "|" desc
            }
        }'
}

"$cli" --help | entries "" "" >>"$table"
for c in $(awk -F'|' '$1 == "" && $3 == "command" { print $4 }' "$table"); do
    "$cli" "$c" --help | entries "$c" "" >>"$table"
    for s in $(awk -F'|' -v c="$c" '$1 == c && $2 == "" && $3 == "command" { print $4 }' "$table"); do
        "$cli" "$c" "$s" --help | entries "$c" "$s" >>"$table"
    done
done

# The options that take a value, of every command (their value is skipped
# when the command word is looked for).
valued=$(awk -F'|' '$3 == "option" && index($4, " ") { split($4, w, " "); print w[1] }' "$table" | sort -u | tr '\n' ' ')
withsubs=$(awk -F'|' '$1 != "" && $2 == "" && $3 == "command" { print $1 }' "$table" | sort -u | tr '\n' ' ')
# "COMMAND SUB" -> its words (subcommands and options), one case per line.
cases() {  # PREFIX
    awk -F'|' -v p="$1" '
        { key = $1 " " $2; split($4, w, " "); words[key] = words[key] (words[key] == "" ? "" : " ") w[1]; order[key] = 1 }
        END { for (k in order) printf "%s\"%s\") words=\"%s\" ;;\n", p, k, words[k] }' "$table" | sort
}

bash_out="$out/lapforge-cli"
{
    echo "# bash completion of lapforge-cli, made from its help."
    echo "_lapforge_cli() {"
    echo '    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}'
    echo '    local cmd="" sub="" i w words=""'
    echo '    for ((i = 1; i < COMP_CWORD; i++)); do'
    echo '        w=${COMP_WORDS[i]}'
    echo '        case " '"$valued"' " in *" $w "*) ((i++)); continue ;; esac'
    echo '        case $w in -*) continue ;; esac'
    echo '        if [[ -z $cmd ]]; then cmd=$w'
    echo '        elif [[ -z $sub && " '"$withsubs"' " == *" $cmd "* ]]; then sub=$w'
    echo '        fi'
    echo '    done'
    echo '    case " '"$valued"' " in *" $prev "*) COMPREPLY=($(compgen -f -- "$cur")); return ;; esac'
    echo '    case "$cmd $sub" in'
    cases "        "
    echo '    esac'
    echo '    COMPREPLY=($(compgen -W "$words" -- "$cur"))'
    echo '    if [[ -n $cmd && $cur != -* && ( -n $sub || " '"$withsubs"' " != *" $cmd "* ) ]]; then'
    echo '        COMPREPLY+=($(compgen -f -- "$cur"))'
    echo '    fi'
    echo '}'
    echo 'complete -o filenames -F _lapforge_cli lapforge-cli'
} >"$bash_out"

zsh_out="$out/_lapforge-cli"
{
    echo "#compdef lapforge-cli"
    echo "# zsh completion of lapforge-cli, made from its help."
    echo 'local cmd="" sub="" w words="" skip=0'
    echo 'for w in ${words[2,CURRENT-1]}; do'
    echo '    if (( skip )); then skip=0; continue; fi'
    echo '    case " '"$valued"' " in *" $w "*) skip=1; continue ;; esac'
    echo '    case $w in -*) continue ;; esac'
    echo '    if [[ -z $cmd ]]; then cmd=$w'
    echo '    elif [[ -z $sub && " '"$withsubs"' " == *" $cmd "* ]]; then sub=$w'
    echo '    fi'
    echo 'done'
    echo 'if (( skip )); then _files; return; fi'
    echo 'local list=""'
    echo 'case "$cmd $sub" in'
    cases "    " | sed 's/ words=/ list=/'
    echo 'esac'
    echo 'compadd -- ${=list}'
    echo 'if [[ -n $cmd && $PREFIX != -* && ( -n $sub || " '"$withsubs"' " != *" $cmd "* ) ]]; then _files; fi'
} >"$zsh_out"

fish_out="$out/lapforge-cli.fish"
{
    echo "# fish completion of lapforge-cli, made from its help."
    echo "complete -c lapforge-cli -f"
    awk -F'|' -v withsubs=" $withsubs " '
        function q(s) { gsub(/\x27/, "\\\x27", s); return "\x27" s "\x27" }
        { c1[NR] = $1; c2[NR] = $2; c3[NR] = $3; c4[NR] = $4; c5[NR] = $5
          if ($1 != "" && $2 == "" && $3 == "command") { split($4, w, " "); subs[$1] = subs[$1] " " w[1] } }
        END {
            for (i = 1; i <= NR; i++) {
                split(c4[i], w, " ")
                if (c1[i] == "") cond = "__fish_use_subcommand"
                else if (c2[i] == "" && index(withsubs, " " c1[i] " ")) cond = "__fish_seen_subcommand_from " c1[i] "; and not __fish_seen_subcommand_from" subs[c1[i]]
                else if (c2[i] == "") cond = "__fish_seen_subcommand_from " c1[i]
                else cond = "__fish_seen_subcommand_from " c1[i] "; and __fish_seen_subcommand_from " c2[i]
                if (c3[i] == "command") {
                    print "complete -c lapforge-cli -n " q(cond) " -a " q(w[1]) " -d " q(c5[i])
                } else {
                    name = w[1]; sub(/^-+/, "", name)
                    kind = w[1] ~ /^--/ ? "-l" : "-s"
                    print "complete -c lapforge-cli -n " q(cond) " " kind " " name (w[2] != "" ? " -r -F" : "") " -d " q(c5[i])
                }
            }
        }' "$table"
    # File operands of the commands.
    echo "complete -c lapforge-cli -n 'not __fish_use_subcommand' -F"
} >"$fish_out"
