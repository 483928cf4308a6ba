/* Minimal bionic-style <semaphore.h> for guest test code (32-bit ARM layout). */
#ifndef RAVIX_GUEST_SEMAPHORE_H
#define RAVIX_GUEST_SEMAPHORE_H

typedef struct {
    volatile unsigned int count;
} sem_t;

int sem_init(sem_t* sem, int shared, unsigned int value);
int sem_destroy(sem_t* sem);
int sem_post(sem_t* sem);
int sem_wait(sem_t* sem);

#endif
