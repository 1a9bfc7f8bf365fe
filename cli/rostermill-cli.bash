# Bash completion for rostermill-cli. The commands, their options and the rank names are
# read from the program's own --help, so they cannot fall out of step with it; team
# numbers come from listing the file already named.

_rostermill_cli() {
    local program=${COMP_WORDS[0]} cur=${COMP_WORDS[COMP_CWORD]}
    local help usage
    help=$("$program" --help 2>/dev/null) || return 0
    usage=$(sed -n '1,/^$/p' <<<"$help")
    COMPREPLY=()

    if ((COMP_CWORD == 1)); then
        local commands
        commands=$(sed -n 's/^[a-z: ]*rostermill-cli \([a-z][a-z]*\) .*/\1/p' <<<"$usage")
        mapfile -t COMPREPLY < <(compgen -W "$commands --help --version" -- "$cur")
        return 0
    fi

    # The command's usage line and the lines continuing it; "[--worm K TEXT]" says that
    # --worm takes two values: one for each capitalised word.
    local command=${COMP_WORDS[1]} synopsis group
    synopsis=$(awk -v c="rostermill-cli $command " \
        'index($0, c) { on = 1; print; next } on && /^ +\[/ { print; next } { on = 0 }' \
        <<<"$usage")
    local -A takes=([--help]=0)
    while read -r group; do
        [ -n "$group" ] || continue
        read -r -a parts <<<"$group"
        takes[${parts[0]}]=$((${#parts[@]} - 1))
    done < <(grep -o '\[--[a-z-]*\( [A-Z][A-Z]*\)*\]' <<<"$synopsis" | tr -d '[]')

    # Walk the words before the cursor: which option still waits for values, and which
    # operands are given. With "=" among the word breaks, "--rank=X" arrives as three words.
    local i word option="" pending=0 ended="" operands=()
    for ((i = 2; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if ((pending > 0)); then
            [ "$word" = "=" ] || pending=$((pending - 1))
        elif [ -z "$ended" ] && [ "$word" = "--" ]; then
            ended=1
        elif [ -z "$ended" ] && [[ $word == -* ]]; then
            option=${word%%=*}
            pending=${takes[$option]:-0}
            [[ $word == *=?* ]] && pending=$((pending - 1))
        else
            operands+=("$word")
        fi
    done
    [ "$cur" = "=" ] && cur=""

    if ((pending > 0)); then
        local first=$((pending == ${takes[$option]}))
        if [ "$option" = "--rank" ]; then
            local ranks
            ranks=$(sed -n '/^RANK is one of/,$p' <<<"$help" | tail -n +2 | tr ',' '\n' |
                sed 's/^ *//; /^$/d')
            local IFS=$'\n'
            mapfile -t COMPREPLY < <(compgen -W "$ranks" -- "$cur")
            for i in "${!COMPREPLY[@]}"; do COMPREPLY[i]=$(printf '%q' "${COMPREPLY[i]}"); done
        elif [ "$option" = "--worm" ] && ((first)); then
            mapfile -t COMPREPLY < <(compgen -W "1 2 3 4 5 6 7 8" -- "$cur")
        elif [ "$option" = "--from" ]; then
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
        fi
        return 0
    fi
    if [ -z "$ended" ] && [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "${!takes[*]}" -- "$cur")
        return 0
    fi
    if ((${#operands[@]} == 0)); then
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
        return 0
    fi
    # After FILE: the numbers of its safety copies for restore, and those or another file
    # for diff; for the others its team numbers, and "all" where the command takes several.
    case $command in
    backups) return 0 ;;
    restore | diff)
        ((${#operands[@]} == 1)) || return 0
        mapfile -t COMPREPLY < <(compgen -W "$("$program" backups -- "${operands[0]}" 2>/dev/null |
            cut -f1)" -- "$cur")
        if [ "$command" = diff ]; then
            compopt -o filenames 2>/dev/null
            mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY < <(compgen -f -- "$cur")
        fi
        return 0
        ;;
    esac
    local numbers
    numbers=$("$program" list -- "${operands[0]}" 2>/dev/null | cut -f1)
    if [[ $synopsis == *"N...|all"* ]]; then
        numbers+=" all"
    elif ((${#operands[@]} > 1)); then
        return 0
    fi
    mapfile -t COMPREPLY < <(compgen -W "$numbers" -- "$cur")
    return 0
}
complete -F _rostermill_cli rostermill-cli
