#include <iostream>

int main(int argc, char** argv) {
  (void)argv;
  if (argc < 2) {
    std::cout << "É necessário passar um arquivo como parametro. Em caso de dúvidas, verifique "
                 "o Manual na pasta de Instalação do Velnor.\n";
    return 0;
  }
  return 0;
}
