#include "workload.h"

enum { list_size = 256, matrix_size = 20, text_size = 512 };

static uint32_t crc_step(uint32_t crc, uint32_t byte) {
    crc ^= byte & 0xFF;
    for (int k = 0; k < 8; ++k)
        crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    return crc;
}

static uint32_t crc_word(uint32_t crc, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        crc = crc_step(crc, v >> (8 * i));
    return crc;
}

static uint32_t next_random(uint32_t* state) {
    *state = *state * 1664525u + 1013904223u;
    return *state >> 8;
}

/* Lists: build, reverse, find, and sort by key (merge sort on the links). */
struct Node {
    struct Node* next;
    int32_t key;
    int32_t value;
};

static struct Node nodes[list_size];

static struct Node* list_reverse(struct Node* head) {
    struct Node* prev = 0;
    while (head) {
        struct Node* next = head->next;
        head->next = prev;
        prev = head;
        head = next;
    }
    return prev;
}

static struct Node* list_sort(struct Node* list) {
    int insize = 1;
    for (;;) {
        struct Node* p = list;
        struct Node* tail = 0;
        list = 0;
        int merges = 0;
        while (p) {
            ++merges;
            struct Node* q = p;
            int psize = 0;
            for (int i = 0; i < insize && q; ++i) {
                ++psize;
                q = q->next;
            }
            int qsize = insize;
            while (psize > 0 || (qsize > 0 && q)) {
                struct Node* e;
                if (psize == 0) {
                    e = q, q = q->next, --qsize;
                } else if (qsize == 0 || !q || p->key <= q->key) {
                    e = p, p = p->next, --psize;
                } else {
                    e = q, q = q->next, --qsize;
                }
                if (tail)
                    tail->next = e;
                else
                    list = e;
                tail = e;
            }
            p = q;
        }
        tail->next = 0;
        if (merges <= 1)
            return list;
        insize *= 2;
    }
}

static uint32_t list_bench(uint32_t seed) {
    uint32_t r = seed;
    for (int i = 0; i < list_size; ++i) {
        nodes[i].next = i + 1 < list_size ? &nodes[i + 1] : 0;
        nodes[i].key = (int32_t)(next_random(&r) & 0xFFFF) - 0x8000;
        nodes[i].value = i;
    }
    struct Node* head = list_reverse(&nodes[0]);
    uint32_t crc = 0xFFFFFFFFu;
    for (int f = 0; f < 16; ++f) {
        const int32_t want = nodes[(f * 37) & (list_size - 1)].key;
        int pos = 0;
        for (struct Node* n = head; n && n->key != want; n = n->next)
            ++pos;
        crc = crc_word(crc, (uint32_t)pos);
    }
    head = list_sort(head);
    for (struct Node* n = head; n; n = n->next)
        crc = crc_step(crc, (uint32_t)(n->value ^ n->key));
    return crc;
}

/* Matrices: C = A * B, then C += constant, column sums masked. */
static int32_t ma[matrix_size][matrix_size], mb[matrix_size][matrix_size], mc[matrix_size][matrix_size];

static uint32_t matrix_bench(uint32_t seed) {
    uint32_t r = seed;
    for (int i = 0; i < matrix_size; ++i)
        for (int j = 0; j < matrix_size; ++j) {
            ma[i][j] = (int32_t)(next_random(&r) & 0xFFF) - 0x800;
            mb[i][j] = (int32_t)(next_random(&r) & 0xFFF) - 0x800;
        }
    for (int i = 0; i < matrix_size; ++i)
        for (int j = 0; j < matrix_size; ++j) {
            int32_t sum = 0;
            for (int k = 0; k < matrix_size; ++k)
                sum += ma[i][k] * mb[k][j];
            mc[i][j] = sum;
        }
    uint32_t crc = 0xFFFFFFFFu;
    for (int j = 0; j < matrix_size; ++j) {
        int32_t col = 0;
        for (int i = 0; i < matrix_size; ++i)
            col += (mc[i][j] + 7) & 0x7FFFF;
        crc = crc_word(crc, (uint32_t)col);
    }
    return crc;
}

/* State machine: classify the comma-separated tokens of a generated text as integers,
   decimals, exponents or invalid, counting the transitions. */
enum State { st_start, st_int, st_sign, st_dec, st_exp, st_exp_sign, st_sci, st_invalid, st_count };

static uint8_t text[text_size];

static enum State next_state(enum State s, uint8_t c) {
    const int digit = c >= '0' && c <= '9';
    switch (s) {
    case st_start: return digit ? st_int : c == '+' || c == '-' ? st_sign : c == '.' ? st_dec : st_invalid;
    case st_sign: return digit ? st_int : c == '.' ? st_dec : st_invalid;
    case st_int: return digit ? st_int : c == '.' ? st_dec : c == 'e' || c == 'E' ? st_exp : st_invalid;
    case st_dec: return digit ? st_dec : c == 'e' || c == 'E' ? st_exp : st_invalid;
    case st_exp: return c == '+' || c == '-' ? st_exp_sign : digit ? st_sci : st_invalid;
    case st_exp_sign: return digit ? st_sci : st_invalid;
    case st_sci: return digit ? st_sci : st_invalid;
    default: return st_invalid;
    }
}

static uint32_t state_bench(uint32_t seed) {
    static const uint8_t alphabet[16] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '.', 'e', '-', '+', ',', 'x'};
    uint32_t r = seed;
    for (int i = 0; i < text_size; ++i)
        text[i] = alphabet[next_random(&r) & 15];
    uint32_t finals[st_count] = {0};
    uint32_t transitions = 0;
    enum State s = st_start;
    for (int i = 0; i < text_size; ++i) {
        if (text[i] == ',') {
            ++finals[s];
            s = st_start;
            continue;
        }
        const enum State t = next_state(s, text[i]);
        transitions += t != s;
        s = t;
    }
    ++finals[s];
    uint32_t crc = crc_word(0xFFFFFFFFu, transitions);
    for (int i = 0; i < st_count; ++i)
        crc = crc_word(crc, finals[i]);
    return crc;
}

uint32_t workload_run(uint32_t iterations) {
    uint32_t crc = 0;
    for (uint32_t i = 0; i < iterations; ++i) {
        const uint32_t seed = 0x1234u + i;
        crc = crc_word(crc, list_bench(seed));
        crc = crc_word(crc, matrix_bench(seed));
        crc = crc_word(crc, state_bench(seed));
    }
    return crc;
}
