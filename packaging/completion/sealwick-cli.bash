# bash completion for sealwick-cli: commands, options, method names, and file
# names for FILE and SAFE (a SAFE is offered among folders and .sfe files).

_sealwick_cli()
{
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    local global_options='-h --help -m --method --password-env --password-file
        --new-password-env --new-password-file -q --quiet --confirm-check --version'
    COMPREPLY=()

    # The value of the option before the cursor.
    case $prev in
        -m | --method)
            mapfile -t COMPREPLY < <(compgen -W 'blowfish des 3des rijndael' -- "$cur")
            return ;;
        --password-file | --new-password-file | -o | --output | -R | --recipients-file)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            return ;;
        --password-env | --new-password-env)
            mapfile -t COMPREPLY < <(compgen -e -- "$cur")
            return ;;
    esac

    # The command so far: options (and their values) stand anywhere.
    local command= safe_command= arguments=0 i word
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        case $word in
            -m | --method | --password-env | --password-file | --new-password-env | --new-password-file | -o | --output | \
                -r | --recipient | -R | --recipients-file)
                ((i++)) ;;
            -*) ;;
            *)
                if [[ -z $command ]]; then
                    command=$word
                elif [[ $command == safe && -z $safe_command ]]; then
                    safe_command=$word
                else
                    ((arguments++))
                fi ;;
        esac
    done

    if [[ $cur == -* ]]; then
        local options=$global_options
        [[ $command == lock || $command == unlock ]] && options+=' -o --output'
        [[ $command == convert ]] && options+=' --to-age -r --recipient -R --recipients-file -o --output'
        if [[ $command == safe ]]; then
            case $safe_command in
                create) options+=' --force' ;;
                list) options+=' -0 --null' ;;
                export) options+=' -o --output --kdbx' ;;
                import) options+=' --replace' ;;
            esac
        fi
        mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
        return
    fi

    case $command in
        '')
            mapfile -t COMPREPLY < <(compgen -W 'encrypt decrypt lock unlock convert safe' -- "$cur") ;;
        lock | unlock | convert)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -- "$cur") ;;
        safe)
            if [[ -z $safe_command ]]; then
                mapfile -t COMPREPLY < <(compgen -W 'create list show set remove passwd export import' -- "$cur")
            elif ((arguments == 0)); then
                compopt -o filenames 2>/dev/null
                mapfile -t COMPREPLY < <(compgen -d -- "$cur"; compgen -f -X '!*.sfe' -- "$cur")
            elif [[ $safe_command == import && arguments -eq 1 ]]; then
                compopt -o filenames 2>/dev/null
                mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            fi ;;
    esac
}

complete -F _sealwick_cli sealwick-cli
