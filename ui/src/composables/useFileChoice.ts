import { onMounted, onUnmounted, ref } from 'vue'
import { listen, openFileDialog, type Unlisten } from '../native'

interface DropPayload {
  paths?: string[]
}

export const DRAG_EVENTS = {
  over: 'daride://drag-over',
  leave: 'daride://drag-leave',
  drop: 'daride://drag-drop',
} as const

/**
 * A file chosen by a drop anywhere on the window or through the open dialog. The drop
 * subscriptions live as long as the component that uses this.
 */
export function useFileChoice(onChosen: (path: string) => void) {
  const dragging = ref(false)
  const unlistens: Unlisten[] = []
  let active = true

  async function subscribe<T>(event: string, handler: (payload: T) => void): Promise<void> {
    try {
      const unlisten = await listen<T>(event, handler)
      // Unmounted while the subscription was being set up: end it at once.
      if (active) unlistens.push(unlisten)
      else await unlisten()
    } catch (error) {
      console.error(`Failed to listen to ${event}:`, error)
    }
  }

  onMounted(() => {
    void subscribe(DRAG_EVENTS.over, () => (dragging.value = true))
    void subscribe(DRAG_EVENTS.leave, () => (dragging.value = false))
    void subscribe<DropPayload | null>(DRAG_EVENTS.drop, (payload) => {
      dragging.value = false
      const first = payload?.paths?.[0]
      if (first !== undefined) onChosen(first)
    })
  })

  onUnmounted(() => {
    active = false
    for (const unlisten of unlistens.splice(0)) {
      unlisten().catch((error) => console.error('Failed to end a drop subscription:', error))
    }
  })

  async function browse(): Promise<void> {
    try {
      const path = await openFileDialog()
      if (typeof path === 'string') onChosen(path)
    } catch (error) {
      console.error('Failed to open the file dialog:', error)
    }
  }

  return { dragging, browse }
}
