// A state that changes only through `set`, which only sets. What follows
// from a change is a reaction, added by name where the state is made: each
// runs after every change, in the order added, and sees the state before and
// after it. A change a reaction makes waits for the current round to end, so
// every reaction sees every change once and in order. Listeners (the views)
// hear of a change once the reactions have settled.
export type Reaction<T> = (next: T, before: T) => void;

export class ObservableState<T extends object> {
  private state: T;
  private readonly reactions: Reaction<T>[] = [];
  private readonly listeners = new Set<() => void>();
  private readonly waiting: Partial<T>[] = [];
  private settling = false;

  constructor(initial: T) {
    this.state = initial;
  }

  get = (): T => this.state;

  set(change: Partial<T>): void {
    this.waiting.push(change);
    if (this.settling) return;
    this.settling = true;
    try {
      for (let next = this.waiting.shift(); next; next = this.waiting.shift()) {
        const before = this.state;
        this.state = { ...before, ...next };
        for (const reaction of this.reactions) reaction(this.state, before);
      }
    } finally {
      this.settling = false;
      this.waiting.length = 0;
    }
    for (const listener of this.listeners) listener();
  }

  // Changes the state with no reaction and nobody told: only for an owner
  // that is being disposed and takes what it drops into its own hands.
  forget(change: Partial<T>): void {
    this.state = { ...this.state, ...change };
  }

  react(reaction: Reaction<T>): void {
    this.reactions.push(reaction);
  }

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };
}
