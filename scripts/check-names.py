#!/usr/bin/env python3
"""Refuses a new routine, type or member named in Portuguese or by an old
control code.

The code is English: routines and members are named for what they do or
hold. Window keys and control object names keep their old codes, but they
are strings, and comments may name a routine's old name; neither is read
here. The names still waiting for a name of their own are listed in
scripts/names-allowed.txt; the check refuses any other, and an allowed one
that no longer exists (so the list only shrinks).

Usage: check-names.py [SOURCE_ROOT]   (default: the tree's src/)
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

# Portuguese words as they appear in routine and member names; none of them
# is also an English word the code would use.
PORTUGUESE = set("""
abre acentos acerta acesso acha ajusta altera aluno apaga arquivo arredonda atualiza
aviso bairro baixa banco bloqueia botao busca cadastro caixa calcula cancela carrega
catraca celular centraliza centro cidade cobranca codigo coluna como completa
confere confirma contas conta controle converte copia cupom custo dados desbloqueia
digitos edita endereco entrada envia envio erro esconde evento exclui
exercicio exibe extenso fecha feriado ficha filtra fornecedor forma formata
funcionario gera grade grava grupo habilita hoje horario imprime inadimplente
inclui janela juros lanca largura lembrete limpa linha lista listra localiza
mascara mensagem mensalidade mes meses modalidade monta mostra multa nascimento
nome novo nova numero ordena pagamento pagar parcela pasta pega pergunta
pesquisa plano posicao posicoe preco preenche presenca procura prof professor produto qtde
quantidade reajuste receber recebe recibo referente registra registro
relatorio restaura sair saida salva seleciona semana senha sexo situacao
somente tabela tamanho tela telefone texto tipo titulo troca turma valida valor
vencimento venda visitante
""".split())

# Members named by the abbreviation of a Portuguese word (txt_ for texto,
# ob_ for observação): a name says what the member holds.
ABBREVIATIONS = set("""
txt ob obs nr num tp tel cd cod qt qtd vl vlr dt desc obs
""".split())

IDENT = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
# Qt's own classes (QStringConverter) are not the program's names.
QT_NAME = re.compile(r"^Q[A-Z]")
TOKENS = re.compile(
    r'//[^\n]*|/\*.*?\*/|R"([^(\s]*)\((?:.|\n)*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'|#\s*include[^\n]*|[A-Za-z_][A-Za-z0-9_]*|.',
    re.S)
WORDS = re.compile(r"[A-Z]+(?![a-z])|[A-Z]?[a-z]+")
# A member named by a control code: letters and a number (a1_, grid1_,
# rr7_), a letter twice (tt_, nn_) or a capital first (DIA_, PWR_, Para_).
CODE_MEMBER = re.compile(r"^(?:[A-Za-z]{1,4}[0-9]+|([a-z])\1[0-9]*|[A-Z][A-Za-z0-9]*)_$")


def words_of(name):
    for w in WORDS.findall(name):
        w = w.lower()
        yield w
        if w.endswith("es"):
            yield w[:-2]
        if w.endswith("s"):
            yield w[:-1]
        # A verb in the infinitive: "apagar", "excluir", "baixar".
        if w.endswith(("ar", "er", "ir")):
            yield w[:-1]


def offending(name):
    if QT_NAME.match(name):
        return None
    if CODE_MEMBER.match(name):
        return "code"
    if name.endswith("_") and name.rstrip("_").lower() in ABBREVIATIONS:
        return "abbreviation"
    if any(w in PORTUGUESE for w in words_of(name)):
        return "portuguese"
    return None


def names_in(root):
    found = {}
    for folder, _, files in os.walk(root):
        for f in sorted(files):
            if not f.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, f)
            with open(path, encoding="utf-8") as handle:
                text = handle.read()
            for m in TOKENS.finditer(text):
                token = m.group()
                if IDENT.fullmatch(token) and offending(token):
                    found.setdefault(token, os.path.relpath(path, root))
    return found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "src")
    with open(os.path.join(HERE, "names-allowed.txt"), encoding="utf-8") as handle:
        allowed = {line.split("#")[0].strip() for line in handle} - {""}
    found = names_in(root)
    new = sorted(n for n in found if n not in allowed)
    gone = sorted(allowed - set(found))
    for n in new:
        how = {"code": "by a control code", "abbreviation": "by an abbreviation"}.get(offending(n), "in Portuguese")
        print(f"{found[n]}: '{n}' is named {how}; name it for what it does or holds")
    for n in gone:
        print(f"names-allowed.txt: '{n}' is no longer used; take it off the list")
    if new or gone:
        return 1
    print(f"Names: no new routine or member named in Portuguese or by a control code ({len(found)} still listed).")
    return 0


if __name__ == "__main__":
    sys.exit(main())
